// Finding a screen mode in the VESA BIOS's list and setting it.
#pragma once

#include "shell/screen/screen_modes.h"

#include <optional>

namespace tavro {

// Each gives the reason when it fails.
[[nodiscard]] std::optional<std::string_view> initVesa2Mode(const ScreenMode& request);
[[nodiscard]] std::optional<std::string_view> initVesa12Mode(const ScreenMode& request);

} // namespace tavro
