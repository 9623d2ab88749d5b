// The four local players' settings by number, 0-3: two live in the configuration and two in the GUI settings.
#pragma once

#include "settings/config.h"
#include "settings/gui_settings.h"

namespace tavro {

[[nodiscard]] inline InputDevice& inputDeviceOf(int player) {
    switch (player) {
    case 0: return options.inputDevicePlayer1;
    case 1: return options.inputDevicePlayer2;
    case 2: return guiSettings.inputDevicePlayer3;
    default: return guiSettings.inputDevicePlayer4;
    }
}

[[nodiscard]] inline KeyMap& keyMapOf(int player) {
    switch (player) {
    case 0: return options.keyMapPlayer1;
    case 1: return options.keyMapPlayer2;
    default: return guiSettings.player34Keys[player - 2];
    }
}

// Which pad of its family a device is, counted from the family's `first` as 0.
[[nodiscard]] constexpr int padNumber(InputDevice device, InputDevice first) {
    return static_cast<int>(device) - static_cast<int>(first);
}

} // namespace tavro
