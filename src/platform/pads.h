// The host's game controllers, in the order in which they were plugged in. The game and parallel ports present
// them as whatever device the player chose.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro::platform {

// Buttons are 0 or 1, sticks -32768..32767 (negative is up or left), triggers 0..32767.
enum class PadControl {
    south,
    east,
    west,
    north,
    back,
    start,
    leftShoulder,
    rightShoulder,
    up,
    down,
    left,
    right,
    leftX,
    leftY,
    rightX,
    rightY,
    leftTrigger,
    rightTrigger,
    count,
};

struct HostPad {
    bool connected = false;
    std::array<i16, static_cast<std::size_t>(PadControl::count)> controls{};

    [[nodiscard]] i16 operator[](PadControl control) const { return controls[static_cast<std::size_t>(control)]; }
    [[nodiscard]] i16& operator[](PadControl control) { return controls[static_cast<std::size_t>(control)]; }
};

inline std::array<HostPad, 4> hostPads;

} // namespace tavro::platform
