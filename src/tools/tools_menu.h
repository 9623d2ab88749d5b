// The in-game tools menu: a box over the frozen picture, for screenshots, sound snapshots and frame advance.
#pragma once

#include "core/activity.h"

namespace tavro {

// Also serves the capture key and Backspace+F1, which take a screenshot without showing the menu.
// To be entered with the game's interrupt handlers still installed.
[[nodiscard]] Activity runInGameToolsMenu();

} // namespace tavro
