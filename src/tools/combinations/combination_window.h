// The window in which key combinations are put together.
#pragma once

#include "gui/window.h"

namespace tavro {

[[nodiscard]] gui::Window& combinationWindow();

} // namespace tavro
