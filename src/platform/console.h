// The DOS console. Without a screen mode it is the standard input and output; with one, keys come from the
// window through the BIOS keyboard buffer, which fills only while IRQ 1 reaches the BIOS's handler.
#pragma once

#include "base/types.h"

#include <string_view>

namespace tavro::platform {

// Lines may end in CR LF or LF CR. Bytes that are not UTF-8 are taken as ISO 8859-1; control characters are
// blanked, so a cartridge's title cannot drive the terminal.
void printText(std::string_view text);

inline constexpr u8 escapeCharacter = 0x1B;

// Polls.
[[nodiscard]] bool keyAvailable();

// The next character, without echo. An extended key gives 0, then its scan code. The end of input gives Enter.
u8 waitKey();

// Empties the BIOS keyboard buffer.
void dropWaitingKeys();

} // namespace tavro::platform
