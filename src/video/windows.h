// The two windows as masks over a line. The registers seldom change between lines, so the last masks are kept: one
// for the sprites, and one that the backgrounds and the colour window share.
#pragma once

#include "video/pixel_line.h"

namespace tavro {

// The bits of a nibble of `windowSelect`.
namespace WindowSelect {
inline constexpr u8 invert1 = 0x01;
inline constexpr u8 enable1 = 0x02;
inline constexpr u8 invert2 = 0x04;
inline constexpr u8 enable2 = 0x08;
inline constexpr u8 enableBoth = enable1 | enable2;
} // namespace WindowSelect

// The last two entries of `windowSelect`; the backgrounds come first.
inline constexpr unsigned objWindowIndex = 4;
inline constexpr unsigned colourWindowIndex = 5;

// What the windows do to a layer on this line.
struct LayerWindow {
    const IndexLine* mask = nullptr; // 0xFF where the layer is hidden; none if it is hidden nowhere
    bool hidesAll = false;
};

// One window's registers.
struct WindowSpan {
    unsigned left, right;
    bool inverted;
};

// The window that a nibble with just one enable bit names.
[[nodiscard]] WindowSpan singleWindow(u8 select);

// Once a line, and before the others, which take over the sprites' mask when their settings are the same.
[[nodiscard]] LayerWindow prepareObjWindow();

// The masks of these two last until either is called again.
[[nodiscard]] LayerWindow prepareBgWindow(unsigned bg);

// For a colour window made of both windows: 0xFF inside it.
[[nodiscard]] const IndexLine& buildColourWindowMask();

// The colour window of any setting, 0xFF inside it. With neither window enabled it is empty.
void buildColourWindow(IndexLine& inside);

// Copies `layer`, transparent where the mask hides it.
void cutOutWindow(IndexLine& visible, const IndexLine& layer, const IndexLine& mask);

} // namespace tavro
