// The drivers of the sticks and pads on the game and parallel ports. They mark what is pressed in `keyStateTable`,
// where key maps, hot keys and the GUI see it like any key.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

inline constexpr std::array<u16, 2> gamePortAddresses{0x201, 0x209};

// Loop passes until each axis's one-shot ran out: X and Y of the first stick, then of the second.
using AxisTimes = std::array<u32, 4>;

// An axis time strictly beyond one of these is a direction held.
struct StickThresholds {
    u32 left, up, right, down;
};

// By game port (0 or 1), then by stick.
inline std::array<std::array<StickThresholds, 2>, 2> joystickThresholds{};

// Finds out from the four players' devices what is on each port, and measures the sticks' centres.
void calibrateJoysticks();

// Runs the readers that are due; every device has been read after four calls.
void pollJoysticks();

// All times are 0 when a stick does not answer.
[[nodiscard]] AxisTimes readGamePortTwoAxes(u16 address);
[[nodiscard]] AxisTimes readGamePortFourAxes(u16 address);

} // namespace tavro
