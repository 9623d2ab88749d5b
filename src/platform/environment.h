// Environment variables, with the values that a DOS PC would have had.
#pragma once

#include <optional>
#include <string>

namespace tavro::platform {

// A variable that is empty counts as absent. An unset BLASTER is "A220 I5 D1 H5".
[[nodiscard]] std::optional<std::string> getEnvironment(const char* name);

// The directory of the program's own files, absolute and ending in '/': that of CMDLINE's first word or, with
// CMDLINE unset, the user's configuration directory, created on demand. Nothing when CMDLINE is empty.
[[nodiscard]] std::optional<std::string> programDirectory();

[[nodiscard]] constexpr bool processorHasMmx() { return true; }

} // namespace tavro::platform
