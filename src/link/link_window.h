// The link window. `session.linkState` says which of its screens it shows, and outlasts its closing.
#pragma once

#include "gui/window.h"

namespace tavro::link {

[[nodiscard]] gui::Window& linkWindow();

} // namespace tavro::link
