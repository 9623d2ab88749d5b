// The key map that a player gets on choosing an input device.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

// `player` is 0-3. The player's device setting must already hold `device`. Buttons that the device lacks keep their
// keys.
void setDefaultKeyMap(std::array<u32, 12>& map, u8 device, int player);

// The same for a device on game port 0x209.
void setDefaultKeyMapSecondPort(std::array<u32, 12>& map, u8 device, int player);

} // namespace tavro
