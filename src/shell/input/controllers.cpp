/*
 * Builds the five controller words of a frame. The joystick drivers run first, since they mark
 * their buttons in the key table where the key maps are then looked up. A player's word gathers
 * mapped keys, diagonals and turbo, may be replaced by a running key combination, and reaches a
 * port only if no mouse or light gun is plugged in there. The turbo counter moves once per call
 * and serves all players.
 */
#include "shell/input/controllers.h"

#include "core/keyboard.h"
#include "core/scheduler/single_step.h"
#include "platform/mouse.h"
#include "shell/input/combination_player.h"
#include "shell/input/joysticks.h"
#include "shell/input/players.h"
#include "shell/input/port_mouse.h"
#include "shell/screen/chat_line.h"

namespace tavro {
namespace {

constexpr std::array<JoypadWord, PadButton::count> keyMapButtons{
    Joypad::select, Joypad::start, Joypad::up, Joypad::down, Joypad::left, Joypad::right,
    Joypad::x,      Joypad::a,     Joypad::l,  Joypad::y,    Joypad::b,    Joypad::r};
constexpr std::array<JoypadWord, 4> diagonals{Joypad::up | Joypad::left, Joypad::up | Joypad::right,
                                              Joypad::down | Joypad::left, Joypad::down | Joypad::right};
constexpr std::array<JoypadWord, 4> turboButtons{Joypad::a, Joypad::b, Joypad::x, Joypad::y};

u8 turboFrameCounter = 0;

template <std::size_t count>
JoypadWord buttonsHeld(const std::array<u32, count>& keys, const std::array<JoypadWord, count>& buttons) {
    JoypadWord held = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const bool takenByChat = chatLine.typing && keys[i] < ChatLine::typingKeyCount;
        if (keyHeld(keys[i]) && !takenByChat)
            held |= buttons[i];
    }
    return held;
}

JoypadWord hideButtonThatLeftGui(JoypadWord buttons) {
    if (guiPadNavigationState == 0)
        return buttons;
    // From 3, two frames bring it to 1, where it stays while B is down; the frame that finds B up
    // clears it.
    if (guiPadNavigationState > 1 || !(buttons & Joypad::b))
        --guiPadNavigationState;
    return buttons & ~Joypad::b;
}

JoypadWord readPlayer(int player) {
    if (player != 0 && inputDeviceOf(player) == InputDevice::none)
        return 0;

    JoypadWord buttons =
        buttonsHeld(keyMapOf(player), keyMapButtons) | buttonsHeld(guiSettings.diagonalKeys[player], diagonals);
    // Mask 1 gives one frame on and one off, mask 2 two on and two off. The counter's wrap at 256
    // breaks neither rhythm.
    const u8 turboPhaseMask = guiSettings.turboAt30Hz ? 2 : 1;
    if ((turboFrameCounter & turboPhaseMask) == 0)
        buttons |= buttonsHeld(guiSettings.turboKeys[player], turboButtons);

    // The connected bit is added after the combination, whose result replaces the whole word. B is
    // hidden last, so a combination cannot bring it back.
    buttons = playKeyCombinations(player, buttons) | Joypad::connected;
    return player == 0 ? hideButtonThatLeftGui(buttons) : buttons;
}

} // namespace

void readControllers() {
    ++turboFrameCounter;
    pollJoysticks();

    const PortDevice device = controllerPorts.controllerPortDevice;
    platform::captureMouse(device != PortDevice::none && !stepper.debuggerStepping);
    const std::array portHasPad{device != PortDevice::mouseInPort1,
                                device != PortDevice::mouseInPort2 && device != PortDevice::superScope};
    for (int port = 0; port < 2; ++port) {
        if (portHasPad[port])
            joypadWords[port] = readPlayer(port);
        else
            joypadWords[port] = device == PortDevice::superScope ? readSuperScope() : readPortMouse();
    }
    joypadWords[2] = readPlayer(2);
    joypadWords[3] = readPlayer(3);
    joypadWords[4] = 0;

    // Players 3 and 4 must have been read by now. They are merged into ports 1 and 2, but never
    // into a mouse's or light gun's report.
    for (int port = 0; port < 2; ++port) {
        if (config.multitapShareFlag && portHasPad[port])
            joypadWords[port] |= joypadWords[2 + port];
    }
}

void forgetControllerReadings() {
    turboFrameCounter = 0;
    forgetPortMouse();
}

} // namespace tavro
