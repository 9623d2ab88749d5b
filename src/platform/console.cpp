/*
 * Writes text to standard output as UTF-8, and reads keys from standard input or from the typed
 * keys, as consoleActive() decides. Printing keeps two flags between calls, so a line end may be
 * split over two of them. A quit request ends a wait for a key: poll() throws Quit the first time,
 * and later waits return without blocking.
 */
#include "platform/console.h"

#include "platform/clock.h"
#include "platform/exit.h"
#include "platform/keyboard.h"
#include "platform/vga.h"

#include <bit>
#include <cstdio>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace tavro::platform {

namespace {

constexpr u8 enterCharacter = '\r';

bool atLineStart = true;
bool returnPending = false;

// The length of the printable multi-byte UTF-8 character that `text` starts with, or 0.
std::size_t utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t index) { return static_cast<u8>(text[index]); };
    // The leading one bits give the length: 0xE2 is 11100010, so 3.
    const std::size_t length = std::countl_one(byte(0));
    // Leads below 0xC2 are ASCII, continuation bytes or overlong forms, and 0xC2 with a second
    // byte below 0xA0 is a control character. The size is tested before byte(1) is read. `text`
    // must not be empty.
    if (byte(0) < 0xC2 || length > 4 || length > text.size() || (byte(0) == 0xC2 && byte(1) < 0xA0))
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    return length;
}

// While it lives, a terminal hands over single keys without echo.
class RawTerminal {
public:
    RawTerminal() : isTerminal(tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios raw = saved;
        // ISIG is left as it was, so Ctrl-C can still raise its signal.
        raw.c_lflag &= ~(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        if (isTerminal)
            tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    RawTerminal(const RawTerminal&) = delete;
    ~RawTerminal() {
        if (isTerminal)
            tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    }

private:
    termios saved{};
    bool isTerminal;
};

bool inputArrivesWithin(int milliseconds) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, milliseconds) > 0;
}

u8 readStandardInput() {
    const RawTerminal terminal;
    // Waiting in steps of 100 ms lets a quit request be noticed while no input comes.
    while (!quitRequested() && !inputArrivesWithin(100)) {
    }
    if (quitRequested()) {
        poll();
        return enterCharacter;
    }
    u8 character = 0;
    if (read(STDIN_FILENO, &character, 1) != 1 || character == '\n')
        return enterCharacter;

    // An arrow or an accented letter is several bytes. It is one key, and it is not Escape.
    if ((character == escapeCharacter || character >= 0x80) && isatty(STDIN_FILENO) && inputArrivesWithin(20)) {
        tcflush(STDIN_FILENO, TCIFLUSH);
        return ' ';
    }
    return character;
}

} // namespace

void printText(std::string_view text) {
    std::string output;
    for (std::size_t length = 1; !text.empty(); text.remove_prefix(length)) {
        const u8 byte = text[0];
        length = std::max<std::size_t>(utf8Length(text), 1);
        if (byte == '\r') {
            // A CR is held until the next character shows what it meant. At a line start it is
            // dropped, before LF it is absorbed, and before anything else it is written. CR LF and
            // LF CR therefore both end one line.
            returnPending = !atLineStart;
            continue;
        }
        if (returnPending && byte != '\n')
            output += '\r';
        returnPending = false;
        atLineStart = byte == '\n';

        // A lone byte from 0xA0 up becomes two: 0xE9 gives 0xC3 0xA9.
        if (length > 1 || byte == '\n' || (byte >= ' ' && byte < 0x7F))
            output += text.substr(0, length);
        else if (byte >= 0xA0)
            output += {static_cast<char>(0xC0 | byte >> 6), static_cast<char>(0x80 | (byte & 0x3F))};
        else
            output += ' ';
    }
    std::fputs(output.c_str(), stdout);
    std::fflush(stdout);
}

bool keyAvailable() {
    poll();
    return typedKeyWaiting();
}

u8 waitKey() {
    if (consoleActive())
        return readStandardInput();
    while (!keyAvailable() && !quitRequested())
        idle();
    return takeTypedKey().value_or(enterCharacter);
}

void dropWaitingKeys() {
    while (takeTypedKey()) {
    }
}

void exitWithError(std::string_view message) {
    setBiosMode(BiosMode::console);
    printText(message);
    exitToDos(1);
}

} // namespace tavro::platform
