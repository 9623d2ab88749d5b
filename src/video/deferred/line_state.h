// What the deferred renderer remembers of each line of a frame, and of the frame as a whole.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

struct BgLineState {
    u16 hScroll;
    u16 vScroll;
    u16 charBase;
    u16 mapBase;
    u16 mapRightOffset; // from a 32x32 map to the one on its right; 0 when there is only one
    u16 mapLowerOffset;
    bool largeTiles;

    bool operator==(const BgLineState&) const = default;
};

struct WindowLineState {
    struct Edges {
        u8 left;
        u8 right;

        bool operator==(const Edges&) const = default;
    };

    std::array<Edges, 2> positions;
    u16 logic; // WBGLOG, then WOBJLOG

    bool operator==(const WindowLineState&) const = default;
};

// How much of the machinery of colour math a 16-bit line needs.
enum class ColourMathMode : u8 {
    none,
    backdropOnly,
    wholeLine,    // every main-screen layer takes part, so the mask plane is not needed
    masked,       // the mask plane says which pixels take part
    sharedLayers, // as masked, and some layer is on both screens
};

struct DeferredLineState {
    std::array<BgLineState, 4> bg;
    u8 mainScreenLayers;
    u8 subScreenLayers;
    u8 bgMode;
    bool forcedBlank;
    bool bg3Priority;
    u8 screenSettings; // SETINI
    u8 mosaicEnable;
    u8 mosaicSize;
    Mode7Matrix mode7Matrix;
    u8 mode7Settings;

    // 8-bit output only.
    std::array<u8, 4> windowSelect; // 0 where the windows cannot hide any of the background
    WindowLineState windows;

    // 16-bit output only.
    ColourMathMode colourMathMode;
    u8 colourMathSelect; // CGADSUB
    u8 paletteSlot;
    u16 fixedColour16;

    [[nodiscard]] bool interlaced() const { return screenSettings & 0x01; }
    [[nodiscard]] bool showsExtbg() const { return bgMode == 7 && (screenSettings & 0x40); }

    // The side of a background's mosaic blocks; 1 without mosaic.
    [[nodiscard]] unsigned mosaicRepeat(unsigned bgIndex) const {
        return mosaicEnable >> bgIndex & 1 ? mosaicSize + 1 : 1;
    }
};

// Indexed by line. A line that is not captured keeps what an earlier frame left, perhaps one of the other depth.
extern std::array<DeferredLineState, 256> deferredLines;

// Gathered over the lines captured since the frame began, so that whole steps of the drawing can be left out.
struct DeferredFrameSummary {
    u8 mainScreenLayers = 0; // with the sub-screen layers of sharedLayers lines, which the main pass draws
    u8 subScreenLayers = 0;
    u8 modesUsed = 0; // a bit for each BG mode
    u8 colourMathSelectOr = 0;
    bool allBlank = true;
    bool usesExtbg = false;
    bool usesSubPlane = false; // in 8 bits, for hi-res or in-between lines
};

inline DeferredFrameSummary deferredFrame;

} // namespace tavro
