// The display card's inside, shared by its VGA and VESA faces, and the picture that it sends to the monitor.
#pragma once

#include "platform/vbe.h"

#include <array>

namespace tavro::platform {

struct Display {
    static constexpr u32 physicalBase = 0xE0000000;
    static constexpr u32 windowSize = 0x10000; // also a VGA plane: the four lie one after the other in memory

    enum class Kind { console, text, vga, vesa };

    std::array<u8, 2 << 20> memory;
    Kind kind;
    std::array<std::array<u8, 3>, 256> dac;
    u8 dacMask;

    std::array<u8, 256> sequencer;
    std::array<u8, 256> crtc;

    const VbeMode* vesaMode;
    int vesaLineLength; // in pixels
    u32 vesaDisplayStart;
    u32 vesaWindowStart;

    [[nodiscard]] bool planar() const { return kind == Kind::vga && !(sequencer[0x04] & 0x08); }
};

extern Display display;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<u32> pixels; // 0xRRGGBB
};

// What the monitor shows now; empty while the console is active.
void scanOut(Picture& picture);

// Sixteen rows of eight pixels, the leftmost in bit 7, for a character of code page 437.
[[nodiscard]] std::array<u8, 16> textGlyph(u8 character);

} // namespace tavro::platform
