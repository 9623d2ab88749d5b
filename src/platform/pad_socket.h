// A place on a game or parallel port where one of the host's controllers stands in for a device.
#pragma once

#include "platform/pads.h"

#include <optional>

namespace tavro::platform {

// The controller's place in `hostPads`; empty when no device is plugged in. A device answers even while its
// controller is missing, at rest, so that the controller works from the moment it arrives.
using PadSocket = std::optional<int>;

// The host controller's buttons count by position, so that each device's default key map gives the console's layout.
// The left stick also works the directions, the triggers the shoulder buttons. `count` is never pressed.
[[nodiscard]] bool pressed(PadSocket socket, PadControl button);

// `axis` is leftX or leftY. The direction buttons move it all the way.
[[nodiscard]] int deflection(PadSocket socket, PadControl axis);

} // namespace tavro::platform
