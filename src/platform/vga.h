// The display card as a VGA: BIOS modes, registers, the DAC, the window at A000h and the text screen.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro::platform {

namespace VgaPort {
constexpr u16 attribute = 0x3C0;
constexpr u16 miscOutput = 0x3C2;
constexpr u16 sequencer = 0x3C4; // an index port; its data port is the next one
constexpr u16 dacMask = 0x3C6;
constexpr u16 dacReadIndex = 0x3C7;
constexpr u16 dacWriteIndex = 0x3C8;
constexpr u16 dacData = 0x3C9;
constexpr u16 graphics = 0x3CE;
constexpr u16 crtc = 0x3D4;
constexpr u16 inputStatus = 0x3DA;
} // namespace VgaPort

constexpr u8 verticalRetraceBit = 0x08;

enum class BiosMode {
    console, // no window: the state at start-up, and the one to leave in
    text,    // 80x25, in the window
    vga13,   // 320x200 in 256 colours
};

void setBiosMode(BiosMode mode);
[[nodiscard]] bool consoleActive();

// The 64 KB that A000h shows at this moment: the plane chosen by the map mask, or the VESA bank. Ask again after
// changing either.
[[nodiscard]] ByteSpan vgaMemory();

// Zeroes those 64 KB in every plane that the map mask enables.
void clearVgaMemory();

// Sleeps until the next vertical retrace begins.
void waitForRetrace();

struct TextCell {
    u8 character = ' '; // code page 437
    u8 attribute = 0x07;
};

struct TextScreen {
    static constexpr int columns = 80;
    static constexpr int rows = 25;
    std::array<std::array<TextCell, columns>, rows> cells{};
    int cursorRow = 0;
    int cursorColumn = 0;
};

inline TextScreen textScreen;

u8 readVga(u16 port);
void writeVga(u16 port, u8 value);

} // namespace tavro::platform
