// The console's colours in the VGA's DAC, for the 256-colour screen modes.
#pragma once

#include "base/types.h"

#include <array>
#include <bitset>

namespace tavro {

// No frame has this brightness, so it forces the next upload or conversion to be a full one.
constexpr u8 stalePaletteBrightness = 0x10;

// The DAC entries that the on-screen display borrows.
namespace OverlayColour {
constexpr u8 white = 0x80;
constexpr u8 black = 0xC0;
constexpr u8 red = 0x90;
} // namespace OverlayColour

struct PaletteState {
    u8 frameMaxBrightness = 0;                  // the highest of the frame's drawn lines
    bool frameHasBlankedLine = false;           // or a pixel clipped to black: then `blankedLineIndex` is black
    std::bitset<256> blankedLines;              // of the last frame drawn
    u8 blankedLineIndex = OverlayColour::black; // where a picture of indices has them, chosen for each frame
    u8 lastPaletteBrightness = stalePaletteBrightness;
    std::array<u16, 256> paletteCache{}; // the colours as last uploaded or converted
};

inline PaletteState palette;

// Levels are 0..63.
void setDacColour(u8 index, u8 red, u8 green, u8 blue);
void setOverlayColours();
void setOverlayRed();

// Colour 0, plus the fixed colour when colour math adds that to the backdrop.
[[nodiscard]] u16 backdropColour();

// What any other index shows in this frame: its CGRAM colour, or black for a frame's blanked lines.
[[nodiscard]] u16 frameColour(u8 index);

// The -v8 switch: only red is left of CGRAM, and only green of the fixed colour.
void maskPaletteColours();
void uploadFullPalette();
void uploadChangedPalette();

} // namespace tavro
