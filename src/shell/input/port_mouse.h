// The host's mouse as the console's mouse or as its light gun. Each is read once a frame.
#pragma once

#include "core/joypads.h"

namespace tavro {

[[nodiscard]] JoypadWord readPortMouse();

// Also moves `gunCursor`, and latches it as the beam's position.
[[nodiscard]] JoypadWord readSuperScope();
// The last directions of movement, and the gun's autofire, as at start.
void forgetPortMouse();

} // namespace tavro
