// What a player plays with: the kind of device, and the key code behind each button of the console's pad.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

inline constexpr int localPlayerCount = 4;

// The numbers are those of the configuration files.
enum class InputDevice : u8 {
    none,
    keyboard,
    joystick2Buttons,
    gamepad,
    joystick4Buttons,
    joystick6Buttons,
    sidewinder1,
    sidewinder2,
    sidewinder3,
    sidewinder4,
    gamepadPro0,
    gamepadPro1,
    lpt1Pad1 = 14,
    lpt1Pad2,
    lpt2Pad1,
    lpt2Pad2,
    joystick8Buttons,
    last = joystick8Buttons,
};

// Places in a KeyMap.
namespace PadButton {
enum Index : u8 { select, start, up, down, left, right, x, a, l, y, b, r, count };
}

// Key codes read from a file have been checked: each is 0 (no key) or names an entry of the key state table.
using KeyMap = std::array<u32, PadButton::count>;

} // namespace tavro
