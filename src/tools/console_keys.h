// The debugger and the tools menu run without a keyboard handler of their own, and read whole keys from the console.
#pragma once

#include "base/text.h"
#include "platform/console.h"
#include "settings/key_codes.h"

namespace tavro {

// A character in upper case, or one of the names below.
using ConsoleKey = unsigned;

namespace Typed {
inline constexpr ConsoleKey extended = 0x100; // plus the scan code, for keys that have no character

enum : ConsoleKey {
    backspace = '\b',
    enter = '\r',
    escape = platform::escapeCharacter,
    f1 = extended + Key::f1,
    f2 = extended + Key::f2,
    f4 = extended + Key::f4,
    up = extended + Key::up,
    down = extended + Key::down,
};
} // namespace Typed

inline ConsoleKey readConsoleKey() {
    const u8 character = platform::waitKey();
    return character == 0 ? Typed::extended + platform::waitKey()
                          : static_cast<u8>(toUpper(static_cast<char>(character)));
}

} // namespace tavro
