// Plays key combinations: once its trigger key is pressed, a combination takes the place of its player's keys.
#pragma once

#include "core/joypads.h"

namespace tavro {

// Once a frame for each player that is read. Returns `buttons`, or what the running combination presses instead.
[[nodiscard]] JoypadWord playKeyCombinations(int player, JoypadWord buttons);

} // namespace tavro
