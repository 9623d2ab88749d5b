/*
 * Writes characters into a fixed grid of lines, wrapping when a line is full and scrolling only
 * when a character arrives below the last one.
 */
#include "link/terminal.h"

#include <algorithm>

namespace tavro::link {

void LinkTerminal::startNextLine() {
    ++line;
    column = 0;
}

void LinkTerminal::put(char character) {
    if (column == lineLength)
        startNextLine();
    if (line == lineCount) {
        std::shift_left(linkTerminalBuffer.begin(), linkTerminalBuffer.end(), 1);
        linkTerminalBuffer[--line].clear();
    }

    if (character == '\r') {
        column = 0;
    } else if (character == '\n') {
        startNextLine();
    } else {
        // At column 3 of an old line of 10 characters, resize keeps 3 and the new one makes 4.
        linkTerminalBuffer[line].resize(column++);
        linkTerminalBuffer[line] += character;
    }
}

void LinkTerminal::print(std::string_view characters) {
    for (const char character : characters)
        put(character);
}

} // namespace tavro::link
