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
        std::shift_left(text.begin(), text.end(), 1);
        text[--line].clear();
    }

    if (character == '\r') {
        column = 0;
    } else if (character == '\n') {
        startNextLine();
    } else {
        text[line].resize(column++);
        text[line] += character;
    }
}

void LinkTerminal::print(std::string_view characters) {
    for (const char character : characters)
        put(character);
}

} // namespace tavro::link
