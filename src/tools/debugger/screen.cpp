/*
 * Paints the debugger straight into the cells of the platform's text screen. drawDebuggerScreen
 * lays down the frame, its titles and the help line; showStatusFields then overwrites the blanks
 * and dashes left for it in the top border. The log lines are kept apart from the screen in
 * debuggerLog, so showDebuggerLog can repaint the inside of the frame after a box has covered it.
 */
#include "tools/debugger/screen.h"

#include "platform/vga.h"

#include <deque>

namespace tavro::debugger {
namespace {

using platform::textScreen;

constexpr Box logFrame{0, 1, 79, 22};
// The sides take two columns, so 79 - 0 - 2 = 77 remain, and the height is 22 - 1 - 1 = 20 rows.
constexpr std::size_t logWidth = logFrame.right - logFrame.left - 2;
constexpr std::size_t logHeight = logFrame.bottom - logFrame.top - 1;

// Left end, middle and right end, in code page 437.
struct BoxRow {
    char left, middle, right;
};

constexpr BoxRow boxTop{'\xDA', '\xC4', '\xBF'};       // ┌─┐
constexpr BoxRow doubleBoxTop{'\xD5', '\xCD', '\xB8'}; // ╒═╕
constexpr BoxRow boxSides{'\xB3', ' ', '\xB3'};        // │ │
constexpr BoxRow boxBottom{'\xC0', '\xC4', '\xD9'};    // └─┘
constexpr char shade = '\xB1';                         // ▒

// There is no scrolling back, so it keeps what the frame can show.
std::deque<std::string> debuggerLog;

// "@2" to "@7" switch to bright green, cyan, red, magenta, yellow and white.
void writeColouredText(Place place, std::string_view text) {
    constexpr char colourBias = 0x28;
    u8 attribute = Attribute::whiteOnBlack;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The digit after '@' is used up here and takes no column: '2' is 0x32, and less 0x28 that
        // is 0x0A. An '@' must have a digit after it.
        if (text[i] == '@')
            attribute = text[++i] - colourBias;
        else
            writeText({place.row, place.column++}, text.substr(i, 1), attribute);
    }
}

void drawBoxRow(Box box, int row, BoxRow characters) {
    const std::string middle(box.right - box.left - 2, characters.middle);
    writeText({row, box.left}, characters.left + middle + characters.right);
}

void drawShadow(Box box) {
    for (int row = box.top + 1; row <= box.bottom; ++row)
        writeText({row, box.right}, std::string(1, shade), Attribute::greyOnBlack);
    // Starts one column in and ends at column box.right, below the shadow of the right side.
    writeText({box.bottom + 1, box.left + 1}, std::string(box.right - box.left, shade), Attribute::greyOnBlack);
}

} // namespace

void writeText(Place place, std::string_view text, u8 attribute) {
    for (const char character : text)
        textScreen.cells[place.row][place.column++] = {static_cast<u8>(character), attribute};
}

void writeRightAligned(Place last, std::string_view text, std::size_t width, char fill, u8 attribute) {
    // Putting the text behind a full width of fill and dropping text.size() characters from the
    // front leaves exactly `width`: "42" in 3 columns becomes " 42", and "1364" loses its first
    // digit.
    std::string field(width, fill);
    field += text;
    writeText({last.row, last.column + 1 - static_cast<int>(width)}, field.substr(text.size()), attribute);
}

void moveCursor(Place place) {
    textScreen.cursorRow = place.row;
    textScreen.cursorColumn = place.column;
}

void drawDebuggerBox(Box box) {
    drawBoxRow(box, box.top, boxTop);
    for (int row = box.top + 1; row < box.bottom; ++row)
        drawBoxRow(box, row, boxSides);
    drawBoxRow(box, box.bottom, boxBottom);
}

void drawDebuggerScreen() {
    for (auto& row : textScreen.cells)
        row.fill({0, Attribute::whiteOnBlack});
    writeColouredText({0, 2}, "- @5T@4A@3V@2R@6O@7 debugger -");

    drawDebuggerBox(logFrame);
    drawShadow(logFrame);
    // Has to follow the plain box, whose top row it replaces, and precede the titles written into
    // that row.
    drawBoxRow(logFrame, logFrame.top, doubleBoxTop);
    writeText({logFrame.top, 4}, " 65816 ");
    writeText({logFrame.top, 16}, " CC:    Y:    ");
    writeText({logFrame.top, 49}, " ----------- ");

    writeColouredText({24, 0}, "@4(@6T@4)@7race for  @4(@6B@4)@7reakpoint  @4(@6Enter@4)@7 Next  "
                               "@4(@6M@4)@7odify  @4(@6F9@4)@7 Signal  @4(@6F1@4)@7 Run");
}

void showStatusFields(u32 instructionCount, unsigned cyclesLeft, unsigned scanline) {
    writeRightAligned({logFrame.top, 22}, std::to_string(cyclesLeft), 3, ' ');
    writeRightAligned({logFrame.top, 28}, std::to_string(scanline), 3, ' ');
    // A u32 has at most 10 digits, so at least one dash stays in front.
    writeRightAligned({logFrame.top, 60}, std::to_string(instructionCount), 11, '-');
}

void addToDebuggerLog(std::string line) {
    debuggerLog.push_back(std::move(line));
    if (debuggerLog.size() > logHeight)
        debuggerLog.pop_front();
}

void showDebuggerLog() {
    for (std::size_t index = 0; index < logHeight; ++index) {
        std::string line = index < debuggerLog.size() ? ' ' + debuggerLog[index] : "";
        // Padding to the full width wipes out a box or an older line; a line that is too long is
        // cut before it reaches the frame.
        line.resize(logWidth, ' ');
        writeText({logFrame.top + 1 + static_cast<int>(index), logFrame.left + 1}, line);
    }
    moveCursor({0, 0});
}

} // namespace tavro::debugger
