// The debugger: a text-mode monitor that steps the machine and logs what both processors run next.
#pragma once

#include "core/activity.h"

namespace tavro {

// Returns when F1 lets the game run on. Esc ends the program, without writing its settings.
[[nodiscard]] Activity enterDebugger();

} // namespace tavro
