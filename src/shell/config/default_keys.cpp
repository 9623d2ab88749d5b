#include "shell/config/default_keys.h"

#include "settings/config.h"

namespace tavro {
namespace {

using namespace PadButton;

constexpr u32 firstStickUp = 0xCC;
constexpr u32 secondStickUp = 0xE8;
constexpr u32 firstJoystickButton = 0x82;
constexpr KeyMap firstSidewinder{0xC9, 0xC8, 0xD4, 0xD5, 0xD6, 0xD7, 0x8C, 0x89, 0x8E, 0x8B, 0x88, 0x8F};
constexpr u32 sidewinderStride = 8;

void mapDirections(KeyMap& map, u32 upCode) {
    for (const Index direction : {up, down, left, right})
        map[direction] = upCode++;
}

void mapPad(KeyMap& map, int buttonCount) {
    static constexpr Index mapOrder[] = {start, PadButton::select, y, x, b, a, l, r};
    mapDirections(map, firstStickUp);
    for (std::size_t i = 0; i < std::size(mapOrder); ++i) {
        if (const int button = config.joystickButtonMap[i]; button >= 1 && button <= buttonCount)
            map[mapOrder[i]] = firstJoystickButton + button - 1;
    }
}

// `second`: player 1 has a device of the same kind on the game port.
void mapDevice(KeyMap& map, InputDevice device, bool second) {
    switch (device) {
    case InputDevice::joystick2Buttons:
        mapDirections(map, second ? secondStickUp : firstStickUp);
        map[y] = firstJoystickButton + (second ? 2 : 0);
        map[b] = map[y] + 1;
        break;
    case InputDevice::gamepad:
    case InputDevice::joystick4Buttons: mapPad(map, 4); break;
    case InputDevice::joystick6Buttons: mapPad(map, 6); break;
    case InputDevice::sidewinder1:
        for (int button = 0; button < count; ++button)
            map[button] = firstSidewinder[button] + (second ? sidewinderStride : 0);
        break;
    default: break;
    }
}

} // namespace

void setDefaultKeysPlayer1() { mapDevice(options.keyMapPlayer1, options.inputDevicePlayer1, false); }

void setDefaultKeysPlayer2() {
    const bool second = options.inputDevicePlayer2 == options.inputDevicePlayer1;
    mapDevice(options.keyMapPlayer2, options.inputDevicePlayer2, second);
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
