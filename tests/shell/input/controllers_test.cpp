/*
 * Checks what readControllers puts into joypadWords for held keys, the mouse and the gun. The
 * tests set devices, keys and ports in the global settings, then call readWith, which releases
 * every key, presses the given ones and reads one frame. What lasts from one call to the next,
 * such as the turbo phase or a key that is still held, is therefore counted in calls.
 */
#include "core/io/io_state.h"
#include "core/joypads.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "platform/mouse.h"
#include "shell/input/controllers.h"
#include "shell/input/players.h"
#include "shell/screen/chat_line.h"

#include <gtest/gtest.h>

namespace tavro {
namespace {

using namespace Joypad;

JoypadWords readWith(std::initializer_list<KeyCode> keys) {
    releaseAllKeys();
    for (const KeyCode key : keys)
        setKeyState(key, KeyState::down);
    readControllers();
    return joypadWords;
}

TEST(Controllers, ReadEachPlayerWhoHasADevice) {
    keyMapOf(2)[PadButton::l] = keyMapOf(3)[PadButton::r] = Key::f5;
    keyMapOf(3)[PadButton::a] = 100000; // no key
    // Stale words, to show that players without a device are set to 0. Player 1 reads the keyboard
    // even with no device chosen.
    joypadWords.fill(1);
    inputDeviceOf(0) = InputDevice::none;
    EXPECT_EQ(readWith({Key::left, Key::right, Key::x, Key::f5}), (JoypadWords{connected | left | right}));

    inputDeviceOf(1) = inputDeviceOf(2) = inputDeviceOf(3) = InputDevice::keyboard;
    EXPECT_EQ(readWith({Key::x, Key::f5}), (JoypadWords{connected, connected | b, connected | l, connected | r}));

    // Sharing adds player 3's buttons to player 1's word and player 4's to player 2's, while
    // players 3 and 4 keep their own.
    config.multitapShareFlag = true;
    EXPECT_EQ(readWith({Key::x, Key::f5}),
              (JoypadWords{connected | l, connected | b | r, connected | l, connected | r}));
    // The mouse's word takes no shared buttons: player 3's L is missing from it, while port 2
    // still gets player 4's R.
    controllerPorts.controllerPortDevice = PortDevice::mouseInPort1;
    EXPECT_EQ(readWith({Key::f5}), (JoypadWords{mouseSignature, connected | r, connected | l, connected | r}));
}

TEST(Controllers, HaveDiagonalKeys) {
    guiSettings.diagonalKeys[0] = {Key::q, Key::w, Key::a, Key::s};
    for (const auto& [key, buttons] :
         {std::pair{Key::q, up | left}, {Key::w, up | right}, {Key::a, down | left}, {Key::s, down | right}})
        EXPECT_EQ(readWith({key})[0], connected | buttons);
}

TEST(Controllers, HaveTurboAtTwoSpeeds) {
    // Q is turbo for A and R is turbo for Y.
    guiSettings.turboKeys[0] = {Key::q, Key::w, Key::e, Key::r};
    const auto pattern = [](KeyCode key, JoypadWord button) {
        std::string frames;
        for (int frame = 0; frame < 8; ++frame)
            frames += readWith({key})[0] == (connected | button) ? '#' : '.';
        return frames;
    };
    EXPECT_EQ(pattern(Key::q, a), ".#.#.#.#");
    guiSettings.turboAt30Hz = true;
    // Both strings fit a count of reads that starts at 1 and presses while bit 0 is clear, or bit
    // 1 at 30 Hz. This string covers reads 9 to 16, of which 9, 12, 13 and 16 press.
    EXPECT_EQ(pattern(Key::r, y), "#..##..#");
}

TEST(Controllers, LeaveTheTypingKeysToTheChatLine) {
    chatLine.typing = true;
    EXPECT_EQ(readWith({Key::enter, Key::up})[0], connected | up);
}

TEST(Controllers, HideThePressThatLeftTheGuiUntilItEnds) {
    // End is B here. It stays hidden for as long as it is held, however many frames that takes,
    // while Up passes. One read without it ends the hiding.
    guiPadNavigationState = 3;
    for (int frame = 0; frame < 6; ++frame)
        EXPECT_EQ(readWith({Key::end, Key::up})[0], connected | up);
    readWith({});
    EXPECT_EQ(readWith({Key::end})[0], connected | b);
}

TEST(Controllers, ReportTheMousesMotionUpTo127) {
    controllerPorts.controllerPortDevice = PortDevice::mouseInPort2;
    platform::initMouse();
    readWith({}); // the game takes the mouse
    platform::setMouseButton(platform::rightButton, true);
    // The low byte is the motion across and the next one the motion down, each a sign in bit 7 and
    // a distance of at most 127: 5 and -3 give 0x05 and 0x83. The sign outlasts the motion, so
    // after -130 a mouse at rest still reports 0x80 across.
    for (const auto& [dx, dy, word] : {std::tuple{5, -3, 0x00818305u}, {-130, 200, 0x00817FFFu}, {0, 0, 0x00810080u}}) {
        platform::moveMouse({dx, dy});
        EXPECT_EQ(readWith({})[1], word);
    }
}

TEST(Controllers, AimTheGunWithinThePictureAndSwitchItsTurboOnceAPress) {
    controllerPorts.controllerPortDevice = PortDevice::superScope;
    platform::initMouse();
    readWith({}); // the game takes the mouse
    platform::moveMouse({500, -500});
    EXPECT_EQ(readWith({Key::backspace})[1], 0x10FF0000u);
    EXPECT_EQ(io.latchedCounters.hPosition, 295);
    EXPECT_EQ(io.latchedCounters.line, 0);

    // The switch turns when the key goes down. The second read with the key still held changes
    // nothing, and the press after a release turns it off again.
    EXPECT_EQ(readWith({Key::equals})[1], 0x20FF0000u);
    EXPECT_EQ(readWith({Key::equals})[1], 0x20FF0000u);
    EXPECT_EQ(messageLine.messageText(), "AUTOFIRE ACTIVE .");
    readWith({});
    EXPECT_EQ(readWith({Key::equals})[1], 0x00FF0000u);
}

} // namespace
} // namespace tavro
