// The key map that a player gets on choosing an input device.
#pragma once

#include "settings/controls.h"

namespace tavro {

// `player` is 0-3, and the player's device setting already holds `device`. Buttons that it lacks keep their keys.
void setDefaultKeyMap(KeyMap& map, InputDevice device, int player);

// The same for a device on game port 0x209.
void setDefaultKeyMapSecondPort(KeyMap& map, InputDevice device, int player);

} // namespace tavro
