// The link terminal: the small scrolling screen of the link window. The connection, the lobby and the chat print here.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tavro::link {

class LinkTerminal {
public:
    static constexpr std::size_t lineCount = 13;
    static constexpr std::size_t lineLength = 29;

    // Empty, and ready to write on line `firstLine`, counted from 0.
    explicit LinkTerminal(std::size_t firstLine = 0) : line(firstLine) {}

    // CR goes back to the start of the line, LF to that of the next. A character cuts its line off behind it.
    void put(char character);
    void print(std::string_view text);

    [[nodiscard]] const std::array<std::string, lineCount>& lines() const { return linkTerminalBuffer; }

private:
    void startNextLine();

    std::array<std::string, lineCount> linkTerminalBuffer;
    std::size_t line; // `lineCount` when the next character has to scroll first
    std::size_t column = 0;
};

inline LinkTerminal linkTerminal;

// What the peer said, in the lobby or in the game.
inline void printPeerChat(const std::string& text) { linkTerminal.print("R>" + text + "\r\n"); }

} // namespace tavro::link
