// Starting and resuming the game, and deciding what the key or request that stopped it asks for.
#pragma once

#include "core/activity.h"

namespace tavro {

// Sets the screen up.
[[nodiscard]] Activity runEmulation();

// Each runs the game until it stops. See `Activity` for the difference.
[[nodiscard]] Activity resumeEmulation();
[[nodiscard]] Activity resumeKeepingKeys();

} // namespace tavro
