// The window from which movies are recorded, played and stopped.
#pragma once

#include "gui/window.h"

namespace tavro {

[[nodiscard]] gui::Window& movieWindow();

} // namespace tavro
