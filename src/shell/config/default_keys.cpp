/*
 * Fills a player's key map with the codes of the chosen device. Player 2's codes also depend on
 * player 1's device, so both devices must be set before player 2's map is made.
 */
#include "shell/config/default_keys.h"

#include "settings/config.h"
#include "shell/input/default_key_maps.h"
#include "shell/input/pad_codes.h"

namespace tavro {
namespace {

using namespace PadButton;

void mapDirections(KeyMap& map, u32 upCode) {
    // Relies on the four codes being consecutive in just this order.
    for (const Index direction : {up, down, left, right})
        map[direction] = upCode++;
}

void mapPad(KeyMap& map, int buttonCount) {
    static constexpr Index mapOrder[] = {start, PadButton::select, y, x, b, a, l, r};
    mapDirections(map, PadCode::stickDirections[0]);
    for (std::size_t i = 0; i < std::size(mapOrder); ++i) {
        // Buttons count from 1, so 3 in the first entry gives start the code stickButtons + 2.
        // Zero, or a number the pad lacks, leaves the key as it was.
        if (const int button = config.joystickButtonMap[i]; button >= 1 && button <= buttonCount)
            map[mapOrder[i]] = PadCode::stickButtons + button - 1;
    }
}

// `second`: player 1 has a device of the same kind on the game port.
void mapDevice(KeyMap& map, InputDevice device, bool second) {
    switch (device) {
    case InputDevice::joystick2Buttons:
        mapDirections(map, PadCode::stickDirections[second]);
        // The second stick's buttons follow the first one's two, at offsets 2 and 3.
        map[y] = PadCode::stickButtons + (second ? 2 : 0);
        map[b] = map[y] + 1;
        break;
    case InputDevice::gamepad:
    case InputDevice::joystick4Buttons: mapPad(map, 4); break;
    case InputDevice::joystick6Buttons: mapPad(map, 6); break;
    case InputDevice::sidewinder1: setDefaultKeyMap(map, second ? InputDevice::sidewinder2 : device, 0); break;
    default: break;
    }
}

} // namespace

void setDefaultKeysPlayer1() { mapDevice(options.keyMapPlayer1, options.inputDevicePlayer1, false); }

void setDefaultKeysPlayer2() {
    const bool second = options.inputDevicePlayer2 == options.inputDevicePlayer1;
    mapDevice(options.keyMapPlayer2, options.inputDevicePlayer2, second);
    // Must come after the mapping, which needs the equal devices. Calling again then changes
    // nothing, as sidewinder2 has no case of its own.
    if (second && options.inputDevicePlayer2 == InputDevice::sidewinder1)
        options.inputDevicePlayer2 = InputDevice::sidewinder2;
}

void setDefaultKeyMaps() {
    if (config.rebuildKeyMapsFlag) {
        setDefaultKeysPlayer1();
        setDefaultKeysPlayer2();
    }
}

} // namespace tavro
