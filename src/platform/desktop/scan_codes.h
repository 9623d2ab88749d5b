// From the position of a key on the host's keyboard to its set-1 scan code.
#pragma once

#include <SDL.h>

#include "base/types.h"

namespace tavro::platform {

// 0xE0 in the high byte marks an extended key; 0 is a key that the PC does not have.
[[nodiscard]] constexpr u16 scanCodeOf(SDL_Scancode key) {
    // SDL numbers keys as USB does, without gaps from A on.
    // clang-format off
    constexpr u16 fromA[] = {
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, // A-M
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, // N-Z
        0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,                   // 1-9, 0
        0x1C, 0x01, 0x0E, 0x0F, 0x39,                                                 // Enter, Esc, Backspace, Tab, Space
        0x0C, 0x0D, 0x1A, 0x1B, 0x2B, 0x2B, 0x27, 0x28, 0x29, 0x33, 0x34, 0x35, 0x3A, // punctuation, Caps Lock
        0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58,       // F1-F12
        0xE037, 0x46, 0,                                                              // Print, Scroll Lock, Pause
        0xE052, 0xE047, 0xE049, 0xE053, 0xE04F, 0xE051,                               // Insert to Page Down
        0xE04D, 0xE04B, 0xE050, 0xE048,                                               // right, left, down, up
        0x45, 0xE035, 0x37, 0x4A, 0x4E, 0xE01C,                                       // Num Lock, / * - + Enter
        0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52, 0x53,             // keypad 1-9, 0, point
        0x56,                                                                         // the 102nd key
    };
    constexpr u16 modifiers[] = {0x1D, 0x2A, 0x38, 0, 0xE01D, 0x36, 0xE038};
    // clang-format on
    static_assert(std::size(fromA) == SDL_SCANCODE_NONUSBACKSLASH - SDL_SCANCODE_A + 1);

    if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_NONUSBACKSLASH)
        return fromA[key - SDL_SCANCODE_A];
    if (key >= SDL_SCANCODE_LCTRL && key <= SDL_SCANCODE_RALT)
        return modifiers[key - SDL_SCANCODE_LCTRL];
    return 0;
}

} // namespace tavro::platform
