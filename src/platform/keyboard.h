// The keyboard controller (ports 0x60 and 0x61, IRQ 1) and the BIOS's handler with its buffer of typed keys.
#pragma once

#include "base/types.h"

#include <optional>

namespace tavro::platform {

constexpr u16 keyboardDataPort = 0x60;
constexpr u16 keyboardControlPort = 0x61;
constexpr u8 extendedKeyByte = 0xE0;
constexpr u8 keyReleaseBit = 0x80;

struct KeyStroke {
    u8 scanCode = 0; // set 1, by position
    bool extended = false;
    bool down = false;
    u8 character = 0; // what the user's layout types, in ISO 8859-1; 0 for nothing
};

// Sends the stroke's bytes, one interrupt each.
void sendKeyStroke(KeyStroke stroke);

u8 readKeyboard(u16 port);
void biosKeyboardInterrupt();
[[nodiscard]] bool typedKeyWaiting();
std::optional<u8> takeTypedKey();

} // namespace tavro::platform
