// The debugger's 80x25 text screen: the frame with its status fields, the log inside it, and boxes over the log.
#pragma once

#include "base/types.h"

#include <string>
#include <string_view>

namespace tavro::debugger {

struct Place {
    int row;
    int column;
};

// Columns `left` to `right` - 1 of rows `top` to `bottom`.
struct Box {
    int left, top, right, bottom;
};

namespace Attribute {
inline constexpr u8 greyOnBlack = 0x07;
inline constexpr u8 whiteOnBlack = 0x0F;
inline constexpr u8 whiteOnBlue = 0x1F;
inline constexpr u8 whiteOnRed = 0x4F;
} // namespace Attribute

void writeText(Place place, std::string_view text, u8 attribute = Attribute::whiteOnBlue);
void writeRightAligned(Place last, std::string_view text, std::size_t width, char fill,
                       u8 attribute = Attribute::whiteOnBlue);
void moveCursor(Place place);

void drawDebuggerScreen();
void drawDebuggerBox(Box box);
void showStatusFields(u32 instructionCount, unsigned cyclesLeft, unsigned scanline);

// The log outlives a visit to the debugger.
void addToDebuggerLog(std::string line);
// Shows its newest lines, in place of any box, and sends the cursor home.
void showDebuggerLog();

} // namespace tavro::debugger
