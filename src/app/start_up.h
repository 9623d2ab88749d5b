// From the command line to a machine that is ready to run.
#pragma once

#include "core/activity.h"

#include <span>
#include <string>

namespace tavro {

inline constexpr std::string_view outOfMemoryText = "You don't have enough memory to run this program!\r\n";

// Reads the settings, prepares the machine, loads the cartridge if one is named, and returns what runs first.
// Ends the program on an error, and after the usage pages.
[[nodiscard]] Activity startUp(std::span<const std::string> arguments);

} // namespace tavro
