// Text and boxes over the game's picture, for the on-screen display and the in-game tools menu.
//
// Places are frame columns (the picture starts at column 16) and frame lines. Every routine draws in the form the
// picture has at the moment: palette indices, or 16-bit colours. What falls outside the frame is left out.
#pragma once

#include "video/output_format.h"

#include <string_view>

namespace tavro {

// An overlay borrows a palette entry in a picture of indices.
struct OsdColour {
    u8 index;
    u8 dacRed, dacGreen, dacBlue; // what the entry is programmed to, 0-63
    u16 pixel;                    // in a 16-bit picture
};

[[nodiscard]] constexpr u16 osdPixel(int red, int green, int blue) {
    return static_cast<u16>(red << hostRedShift | green << hostGreenShift | blue << hostBlueShift);
}

inline constexpr OsdColour osdTextColour{0x80, 63, 63, 63, 0xFFFF};
inline constexpr OsdColour osdShadowColour{0xC0, 0, 0, 0, 0x0000};
inline constexpr OsdColour osdHighlightColour{0xA0, 45, 0, 0, osdPixel(31, 0, 0)};

// Where the messages, the frame counter and the chat lines begin.
inline constexpr int osdTextColumn = 32;

struct OsdBox {
    int column, line, width, height;
};

// False in 8-bit output, and in 16-bit output while the deferred renderer draws the picture.
[[nodiscard]] bool pictureHoldsColours();

// Programs the colour's palette entry, in 8-bit output.
void borrowPaletteEntry(OsdColour colour);

void drawOsdText(std::string_view text, int column, int line);   // 8x8, with a shadow
void drawSmallText(std::string_view text, int column, int line); // 5x5
void fillOsdBox(OsdBox box, OsdColour colour);
void outlineOsdBox(OsdBox box, OsdColour colour);

// A blue panel with a white outline. Borrows the palette entries of the panel, the text, its shadow and the highlight.
void drawOsdPanel(OsdBox box);

// Darkens a 16-bit picture where the panel's shadow falls; to be drawn before the panel, and only once.
void drawOsdPanelShadow(OsdBox panel);

} // namespace tavro
