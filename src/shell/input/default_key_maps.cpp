/*
 * Fills a player's key map with the default codes of a chosen input device. A table gives each
 * device its codes on the first game port, which are then moved up for the second. The codes must
 * agree with those that the joystick drivers mark, or the buttons would do nothing. Choosing no
 * device clears the map.
 */
#include "shell/input/default_key_maps.h"

#include "shell/input/pad_codes.h"
#include "shell/input/players.h"

namespace tavro {
namespace {

// In the maps below: Select, Start, Up, Down, Left, Right, X, A, L, Y, B, R, and 0 for a button left as it is.

constexpr std::array<KeyMap, localPlayerCount> keyboardLayouts{Options().keyMapPlayer1, Options().keyMapPlayer2};

// Raises zeros too, so it suits only maps that leave no button out: in the parallel pads' map, 0
// is B, the first code of the pad's block.
constexpr KeyMap raised(KeyMap map, u32 amount) {
    for (u32& code : map)
        code += amount;
    return map;
}

// The player now choosing is counted too, so 2 means that someone else has such a stick as well,
// and the map takes the second stick's codes.
bool twoPlayersHaveTwoButtonSticks() {
    int count = 0;
    for (int player = 0; player < localPlayerCount; ++player)
        count += inputDeviceOf(player) == InputDevice::joystick2Buttons;
    return count >= 2;
}

KeyMap defaultKeys(InputDevice device, int player) {
    using enum InputDevice;
    switch (device) {
    // Only two layouts are filled in; the others are all zeros, so players 3 and 4 keep their
    // keys.
    case keyboard: return keyboardLayouts[player];
    case joystick2Buttons:
        if (twoPlayersHaveTwoButtonSticks())
            return {0, 0, 0xE8, 0xE9, 0xEA, 0xEB, 0, 0, 0, 0x84, 0x85, 0};
        return {0, 0, 0xCC, 0xCD, 0xCE, 0xCF, 0, 0, 0, 0x82, 0x83, 0};
    case gamepad:
    case joystick4Buttons: return {0, 0, 0xCC, 0xCD, 0xCE, 0xCF, 0x84, 0x85, 0, 0x82, 0x83, 0};
    case joystick6Buttons: return {0, 0, 0xCC, 0xCD, 0xCE, 0xCF, 0x84, 0x85, 0x86, 0x82, 0x83, 0x87};
    case joystick8Buttons: return {0x81, 0x80, 0xCC, 0xCD, 0xCE, 0xCF, 0x84, 0x85, 0x87, 0x82, 0x83, 0x86};
    case sidewinder1:
    case sidewinder2:
    case sidewinder3:
    case sidewinder4:
        return raised({0xC9, 0xC8, 0xD4, 0xD5, 0xD6, 0xD7, 0x8C, 0x89, 0x8E, 0x8B, 0x88, 0x8F},
                      8 * padNumber(device, sidewinder1));
    case gamepadPro0: return {0xCA, 0xCB, 0xF0, 0xF1, 0xF2, 0xF3, 0xA9, 0xAB, 0xAC, 0xA8, 0xAA, 0xAE};
    case gamepadPro1: return {0xD2, 0xD3, 0xF4, 0xF5, 0xF6, 0xF7, 0xB1, 0xB3, 0xB4, 0xB0, 0xB2, 0xB6};
    case lpt1Pad1:
    case lpt1Pad2:
    case lpt2Pad1:
    case lpt2Pad2:
        return raised({2, 3, 4, 5, 6, 7, 9, 8, 10, 1, 0, 11}, PadCode::parallel(padNumber(device, lpt1Pad1)));
    default: return {};
    }
}

void applyDefaultKeys(KeyMap& map, InputDevice device, int player, u32 gamePortOffset) {
    if (device == InputDevice::none)
        map = {};
    const KeyMap defaults = defaultKeys(device, player);
    for (std::size_t button = 0; button < map.size(); ++button) {
        const u32 code = defaults[button];
        // Only these codes have a counterpart on the second port: 0xCC becomes 0x14C, while
        // keyboard and parallel-port codes stay.
        const bool onGamePort = code >= firstPadCode && code < PadCode::parallel(0);
        if (code != 0)
            map[button] = onGamePort ? code + gamePortOffset : code;
    }
}

} // namespace

void setDefaultKeyMap(KeyMap& map, InputDevice device, int player) { applyDefaultKeys(map, device, player, 0); }

void setDefaultKeyMapSecondPort(KeyMap& map, InputDevice device, int player) {
    applyDefaultKeys(map, device, player, PadCode::secondPortOffset);
}

} // namespace tavro
