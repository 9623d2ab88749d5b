// Mode 7: one plane of 1024 x 1024 pixels, turned and scaled by a matrix. A screen line is a straight walk across it.
#pragma once

#include "core/io/io_state.h"
#include "video/pixel_line.h"

namespace tavro {

// The bits of M7SEL ($211A).
namespace M7sel {
inline constexpr u8 flipX = 0x01;
inline constexpr u8 flipY = 0x02;            // see mode7LineValue
inline constexpr u8 fillWithTileZero = 0x40; // what lies around a plane that does not repeat
inline constexpr u8 screenOver = 0x80;       // the plane does not repeat
} // namespace M7sel

// A line's number as mode 7 counts it, before the vertical scroll is added.
[[nodiscard]] constexpr unsigned mode7LineValue(unsigned line, u8 settings) {
    return settings & M7sel::flipY ? 261 - line : line;
}

// Positions and steps are in 1/256 of a plane pixel; only the low 24 bits count.
struct Mode7Walk {
    u32 x, y;
    u32 stepX, stepY;
    u8 settings;
};

// `doubledV` counts in half lines: it is the sum of two lines' coordinates for the walk halfway between them.
[[nodiscard]] Mode7Walk startMode7HalfLineWalk(const Mode7Matrix& matrix, u8 settings, u16 doubledV, u16 h);

// `v` is the line's number plus BG1's vertical scroll, `h` its horizontal scroll.
[[nodiscard]] inline Mode7Walk startMode7Walk(const Mode7Matrix& matrix, u8 settings, u16 v, u16 h) {
    return startMode7HalfLineWalk(matrix, settings, v * 2, h);
}

// Stores all 256 pixels of the walk as they are in VRAM, 0 where there is no plane.
void sampleMode7Line(const Mode7Walk& walk, u8* pixels);

// With EXTBG, bit 7 of a pixel is its priority and the rest its colour.
inline constexpr u8 extbgPriorityBit = 0x80;

// Where a line with EXTBG shows the plane's low-priority pixels: in BG2's low place if BG2 is shown, and else, if BG1
// is, just before the high-priority ones. These follow in BG2's high place wherever the low ones were drawn.
enum class ExtbgLowPlace : u8 { nowhere, bg2Low, beforeHigh };

[[nodiscard]] constexpr ExtbgLowPlace extbgLowPlace(bool bg1Shown, bool bg2Shown) {
    return bg2Shown ? ExtbgLowPlace::bg2Low : bg1Shown ? ExtbgLowPlace::beforeHigh : ExtbgLowPlace::nowhere;
}

// Copies the pixels of one priority, bit 7 and all, and makes the others transparent.
void selectExtbgPixels(u8* selected, const u8* raw, bool highPriority);

// Draws the high-priority pixels over `line`. They are all opaque, even those of colour 0.
void overlayExtbgHighPixels(u8* line, const u8* raw);

} // namespace tavro
