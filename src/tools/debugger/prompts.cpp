/*
 * Draws the debugger's boxes over the log and reads the numbers typed into them. A question
 * describes its input as a NumberField and hands it to readDebuggerNumber, which loops on the
 * keyboard until Enter or Esc. The memory editor asks in two steps, askAddressToEdit and then
 * askNewValue, and the second writes into the box that the first has drawn.
 */
#include "tools/debugger/prompts.h"

#include "platform/clock.h"
#include "tools/console_keys.h"
#include "tools/debugger/screen.h"

namespace tavro::debugger {
namespace {

constexpr Box wideBox{14, 11, 64, 13};
constexpr Box breakpointBox{24, 11, 55, 13};
constexpr Box growingEditorBox[] = {{32, 11, 47, 13}, {28, 10, 51, 14}, {24, 9, 55, 15}};
constexpr int middleRow = 12;
constexpr Place wideBoxCursor{middleRow, 60};

struct NumberField {
    Place last; // of the rightmost digit
    std::size_t maxDigits;
    int base = 16;
    char fill = '0';
    u8 attribute = Attribute::whiteOnBlue;
};

// A leading zero adds nothing to what the field already shows.
bool takesDigit(const NumberField& field, std::string_view digits, ConsoleKey key) {
    // The range is tested first, since the cast to char could turn an extended key into an
    // ordinary character.
    return key < Typed::extended && textToNumber(std::string(1, static_cast<char>(key)), field.base) &&
           digits.size() < field.maxDigits && !(digits.empty() && key == '0');
}

// Digits come in from the right, as on a calculator. None at all is 0.
std::optional<u32> readDebuggerNumber(const NumberField& field) {
    std::string digits;
    moveCursor(field.last);
    for (;;) {
        // Redrawing the full width puts the fill character back where backspace removed a digit.
        writeRightAligned(field.last, digits, field.maxDigits, field.fill, field.attribute);
        const ConsoleKey key = readConsoleKey();
        if (key == Typed::escape)
            return std::nullopt;
        if (key == Typed::enter)
            return textToNumber(digits, field.base).value_or(0);
        if (key == Typed::backspace && !digits.empty())
            digits.pop_back();
        else if (takesDigit(field, digits, key))
            digits += static_cast<char>(key);
    }
}

void popUp(Box box) {
    constexpr unsigned togglesPerFrame = 4000; // 60 ms
    platform::waitRefreshToggles(togglesPerFrame);
    drawDebuggerBox(box);
}

// The labels are equally long, and placed so that the address's line is centred.
int labelColumn(AddressWidth width) { return width == busAddress ? 29 : 30; }
// The labels in these boxes have 16 characters up to the number, trailing blank included.
int numberColumn(AddressWidth width) { return labelColumn(width) + 16; }

std::optional<u32> askAddress(int row, AddressWidth width) {
    writeText({row, labelColumn(width)}, "Enter Address : ");
    return readDebuggerNumber({{row, numberColumn(width) + width - 1}, width});
}

void showNotice(int column, std::string_view text, Place cursor) {
    drawDebuggerBox(wideBox);
    writeText({middleRow, column}, text);
    moveCursor(cursor);
}

} // namespace

std::optional<u32> askTraceCount() {
    showNotice(17, "Enter # of Instructions to Trace :", wideBoxCursor);
    // Nine decimal digits always fit in a u32; ten might not.
    const std::optional<u32> count = readDebuggerNumber(
        {.last = wideBoxCursor, .maxDigits = 9, .base = 10, .fill = ' ', .attribute = Attribute::whiteOnRed});
    // Zero counts as cancelled: traceInstructions decrements before it compares, so 0 would wrap
    // and ask for over four billion steps.
    return count == 0u ? std::nullopt : count;
}

std::optional<u32> askBreakpoint(AddressWidth width) {
    popUp(breakpointBox);
    return askAddress(middleRow, width);
}

std::optional<u32> askAddressToEdit(AddressWidth width) {
    // Each box encloses the one before, so the last covers them all.
    for (const Box box : growingEditorBox)
        popUp(box);
    writeText({middleRow, labelColumn(width)}, "Previous Value: 00");
    writeText({middleRow + 2, labelColumn(width)}, "Enter Value   : 00");
    return askAddress(middleRow - 2, width);
}

std::optional<u8> askNewValue(AddressWidth width, u8 previous) {
    writeText({middleRow, numberColumn(width)}, hexToText(previous, 2));
    // Two hexadecimal digits at most, so the number fits in the u8 returned.
    return readDebuggerNumber({{middleRow + 2, numberColumn(width) + 1}, 2});
}

void showTracingNotice() { showNotice(20, "Tracing.  Press ESC to stop.", {0, 0}); }

void showSearchNotice(std::string_view text) { showNotice(18, text, wideBoxCursor); }

void showFailureNotice(std::string_view text) {
    // Centres the text: 20 characters start at column (14 + 64 - 20) / 2 = 29. More than 48 would
    // overwrite the box's sides.
    showNotice((wideBox.left + wideBox.right - static_cast<int>(text.size())) / 2, text, {0, 0});
}

} // namespace tavro::debugger
