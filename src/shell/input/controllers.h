// Turns the host's keys, pads and mouse into the console's five controllers.
#pragma once

#include "base/types.h"

namespace tavro {

// Set by the GUI when player 1's pad drove it, so that the press of B that left the GUI never reaches the game:
// 1 hides B until it is released, more hides it for that many frames first.
inline u8 guiPadNavigationState = 0;

// Once a frame, at the start of vertical blank: rewrites all of `joypadWords`.
void readControllers();
// The turbo's phase and what the mouse and the light gun last reported, as at start.
void forgetControllerReadings();

} // namespace tavro
