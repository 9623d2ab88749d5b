// The video chip's picture, as the scheduler sees it. Each line goes either to the scanline renderer, which draws it
// at once, or to the deferred renderer, which records it for vertical blank.
#pragma once

#include "video/layers.h"

namespace tavro {

// What the player has switched off with the hot keys.
struct VideoSwitches {
    u8 layerDisableMask = 0; // LayerBit
    bool windowingDisabled = false;
    bool offsetPerTileDisabled = false;
};

inline VideoSwitches videoSwitches;

// The scanline renderer draws half of a 512-pixel line: its odd columns if `frameParity` is set, else its even ones.
// The 640-pixel blitters flip the parity and weave the halves together on the lines that are marked here.
inline bool frameParity = false;
inline std::array<bool, 256> hiResHalfLine{};

// The option is on, and the game does not refuse it.
[[nodiscard]] bool deferredRendererInUse();

// At line 1 of every frame, for both renderers.
void beginVideoFrame();

// At line 1 of a frame that is drawn, after the hot keys. It builds the sprite lists, and notices by itself that the
// renderer has been switched.
void beginDrawnFrame();

// Draws or records `currentScanline`.
void renderScanline();

// At the first line of vertical blank in a frame that is drawn: the deferred renderer draws the frame, and a picture
// of indices gets its blanked lines.
void finishDrawnFrame();

// At the end of a line on which `oamAddressWritten` was set; it clears the flag.
void rebuildSpritesMidFrame();

// For the power-on reset, which clears VRAM.
void resetVideo();

} // namespace tavro
