/*
 * Follows a host controller's buttons through the emulated ports to the players' words, then tests
 * the default key maps and the packet decoders by themselves. In the first part choose gives a
 * player a device with its key map and calibrates, hold sets a control of a host pad, and
 * buttonsAfterFourFrames reads the result. The host pads, the wiring and the settings are global,
 * so loops clear the pads before each new case. The packet tests build the port's samples bit by
 * bit and need none of that.
 */
#include "core/joypads.h"
#include "core/keyboard.h"
#include "platform/game_port.h"
#include "shell/input/controllers.h"
#include "shell/input/default_key_maps.h"
#include "shell/input/joysticks.h"
#include "shell/input/pad_packets.h"
#include "shell/input/players.h"

#include <gtest/gtest.h>

namespace tavro {
namespace {

using enum InputDevice;
using platform::hostPads;
using platform::PadControl;

// As the controllers window does it.
void choose(int player, InputDevice device, bool secondPort = false) {
    inputDeviceOf(player) = device;
    guiSettings.usePort209[player] = secondPort;
    // The default maps leave the entries that a device lacks as they were, so the last device's
    // codes would stay without this.
    keyMapOf(player) = {};
    (secondPort ? setDefaultKeyMapSecondPort : setDefaultKeyMap)(keyMapOf(player), device, player);
    calibrateJoysticks();
}

// Replaces the whole pad, which lets go of everything held on it before. A second control on the
// same pad must be set directly, after this call.
void hold(int pad, PadControl control, i16 value = 1) {
    hostPads[pad] = {.connected = true};
    hostPads[pad][control] = value;
}

// Gives a change four frames to arrive and looks at the last one.
JoypadWords buttonsAfterFourFrames() {
    for (int frame = 0; frame < 4; ++frame)
        readControllers();
    JoypadWords words = joypadWords;
    // Without the connected bit, a player with a device at rest and one with no device both read
    // as 0.
    for (JoypadWord& word : words)
        word &= ~Joypad::connected;
    return words;
}

TEST(Joysticks, OneHostControllerPlaysAsEveryDeviceOnEitherPort) {
    // A device with fewer buttons has the first ones.
    constexpr std::pair<PadControl, JoypadWord> controls[] = {
        {PadControl::up, Joypad::up},          {PadControl::down, Joypad::down},
        {PadControl::left, Joypad::left},      {PadControl::right, Joypad::right},
        {PadControl::south, Joypad::b},        {PadControl::west, Joypad::y},
        {PadControl::east, Joypad::a},         {PadControl::north, Joypad::x},
        {PadControl::leftShoulder, Joypad::l}, {PadControl::rightShoulder, Joypad::r},
        {PadControl::start, Joypad::start},    {PadControl::back, Joypad::select},
    };
    // The numbers are InputDevice values. 12 and 13 are left out because they share the first
    // pad's place, which a later test covers.
    for (const int number : {2, 3, 4, 5, 18, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17}) {
        const int buttons = number == 2 ? 2 : number <= 4 ? 4 : number == 5 ? 6 : 8;
        for (const bool secondPort : {false, true}) {
            SCOPED_TRACE(testing::Message() << "device " << number << ", second port " << secondPort);
            hostPads = {}; // it is plugged in only after the choice
            // Tied to the port to save a third loop: each device runs once with the fix and once
            // without.
            guiSettings.sidewinderFix = secondPort;
            choose(0, static_cast<InputDevice>(number), secondPort);
            for (int i = 0; const auto& [control, button] : controls) {
                hold(0, control);
                // The first four controls are directions, the others buttons in the order in which
                // devices have them. Device 2 has two, so i below 6 is expected to work: B and Y
                // arrive, and from A on the word is 0.
                EXPECT_EQ(buttonsAfterFourFrames()[0], i++ < 4 + buttons ? button : 0);
            }
            hold(0, PadControl::leftX, -32768);
            // A quarter of the way is still inside the dead zone, so only the stick's left shows.
            hostPads[0][PadControl::leftY] = 8000;
            EXPECT_EQ(buttonsAfterFourFrames()[0], Joypad::left);
            // The stick is still pushed when the controller is pulled out, and must not stay held.
            hostPads[0].connected = false;
            EXPECT_EQ(buttonsAfterFourFrames()[0], 0u);
        }
    }
}

TEST(Joysticks, HostControllersGoInOrderToThePlayersWhoNeedOne) {
    // The devices of players 2, 3 and 4. The number in a device's name does not pick the host
    // controller: sidewinder3 comes first in its row and so gets host pad 0.
    const std::array<InputDevice, 3> parties[] = {
        {joystick2Buttons, joystick2Buttons, lpt2Pad2},
        {sidewinder3, sidewinder1, sidewinder2},
        {gamepadPro1, joystick8Buttons, sidewinder4},
        {gamepadPro0, gamepadPro1, lpt1Pad1},
    };
    for (const auto& devices : parties) {
        hostPads = {};
        // Everyone gives up the last party's device first. Otherwise a player who still had one
        // would take a host controller while the new devices are being handed out.
        for (int player = 1; player < 4; ++player)
            choose(player, none);
        for (int player = 1; player < 4; ++player)
            choose(player, devices[player - 1]);
        hold(0, PadControl::south);
        hold(1, PadControl::west);
        // Set directly, since another hold would let go of West.
        hostPads[1][PadControl::down] = 1;
        hold(2, PadControl::right);
        EXPECT_EQ(buttonsAfterFourFrames(), (JoypadWords{0, Joypad::b, Joypad::y | Joypad::down, Joypad::right}));
    }
}

// A port has pads P0 and P1 only. A third or fourth asked for stands for P0, and stops P1 being read.
TEST(Joysticks, AThirdOrFourthGamepadProLeavesOnlyTheFirstRead) {
    for (const InputDevice first : {gamepadPro0, InputDevice{12}, InputDevice{13}}) {
        SCOPED_TRACE(static_cast<int>(first));
        hostPads = {};
        choose(1, gamepadPro1);
        choose(0, first);
        // Devices 12 and 13 deliver their buttons under the codes of P0, so P0's map is needed to
        // see them.
        keyMapOf(0) = {};
        setDefaultKeyMap(keyMapOf(0), gamepadPro0, 0);
        hold(0, PadControl::south);
        hold(1, PadControl::south);
        const JoypadWords words = buttonsAfterFourFrames();
        EXPECT_EQ(words[0], Joypad::b);
        EXPECT_EQ(words[1], first == gamepadPro0 ? Joypad::b : 0);
    }
}

TEST(Joysticks, ADeviceThatStopsAnsweringHoldsNothing) {
    for (const InputDevice device : {joystick4Buttons, sidewinder1, gamepadPro0}) {
        choose(0, device);
        hold(0, PadControl::south);
        EXPECT_EQ(buttonsAfterFourFrames()[0], Joypad::b);
        // Nothing is connected to the port any more, though the host pad still holds South. The
        // next round's choose has to bring the wiring back, as its first expectation shows.
        platform::gamePortWiring = {};
        EXPECT_EQ(buttonsAfterFourFrames()[0], 0u);
    }
}

TEST(Joysticks, AHeldButtonWorksAHotKeyOnce) {
    choose(0, lpt1Pad1);
    hold(0, PadControl::south);
    buttonsAfterFourFrames();
    // 0x180 is the code of this pad's B. Consuming it uses up the press for hot keys but leaves
    // the button held for the game.
    EXPECT_TRUE(consumeKey(0x180));
    EXPECT_EQ(buttonsAfterFourFrames()[0], Joypad::b);
    EXPECT_FALSE(consumeKey(0x180));
    // Forgets the key states while the button is still down. The next reads must restore it as
    // held without making a new press of it.
    releaseAllKeys(); // as after a saved state
    EXPECT_EQ(buttonsAfterFourFrames()[0], Joypad::b);
    EXPECT_FALSE(consumeKey(0x180));
}

TEST(Joysticks, WhatIsHeldWhileAStickIsChosenIsNotTakenForItsCentre) {
    // Held before choose, so the calibration happens with the stick pushed left. The centre must
    // still come out right: left is reported now and nothing after the release.
    hold(0, PadControl::left);
    hostPads[0][PadControl::start] = 1;
    choose(0, joystick8Buttons);
    EXPECT_EQ(buttonsAfterFourFrames()[0], Joypad::left | Joypad::start);
    hostPads[0] = {.connected = true};
    EXPECT_EQ(buttonsAfterFourFrames()[0], 0u);
}

TEST(Joysticks, ASavedCalibrationReplacesTheMeasuredOne) {
    // Four values for each port. The zeros leave the first port with its measured calibration, in
    // which 8000 is still the centre. The second port uses the saved limits, which are narrow
    // enough to make the same 8000 count as down.
    guiSettings.joystickCalibration = {0, 0, 0, 0, 90, 90, 110, 110};
    for (const bool secondPort : {false, true}) {
        hostPads = {};
        choose(0, joystick2Buttons, secondPort);
        hold(0, PadControl::leftY, 8000);
        EXPECT_EQ(buttonsAfterFourFrames()[0], secondPort ? Joypad::down : 0);
    }
}

TEST(DefaultKeyMaps, KeepWhatTheDeviceLacksAndMoveOnlyGamePortCodes) {
    KeyMap map{};
    setDefaultKeyMapSecondPort(map, keyboard, 1);
    setDefaultKeyMap(map, keyboard, 2);
    setDefaultKeyMapSecondPort(map, joystick4Buttons, 2);
    // The eight codes from 0x100 up are the joystick's four directions and four buttons, moved to
    // the second port. The four below are keyboard keys that stayed, because this joystick has no
    // buttons for them and the port does not move keys.
    EXPECT_EQ(map, (KeyMap{0x38, 0x1D, 0x14C, 0x14D, 0x14E, 0x14F, 0x104, 0x105, 0x21, 0x102, 0x103, 0x2E}));
    setDefaultKeyMap(map, none, 0);
    EXPECT_EQ(map, KeyMap{});
}

// One bit with each pulse of the clock, from bit 1 of each word on.
Bytes slowSidewinderPacket(std::initializer_list<PadWord> words) {
    Bytes samples(15, 0xFF);
    for (const PadWord word : words) {
        for (int bit = 1; bit <= 15; ++bit)
            samples.insert(samples.end(), {0xEF, static_cast<u8>(word >> bit & 1 ? 0xDF : 0xFF)});
    }
    // The clock staying low ends the packet. The decoder needs this tail whole, as the packet cut
    // by one sample shows.
    samples.insert(samples.end(), 15, 0xEF);
    return samples;
}

TEST(PadPackets, SidewinderWordsNeedOddParityAndAWholePacket) {
    // 2 marks a pad that was not written.
    std::array<PadWord, 4> pads{2, 2, 2, 2};
    // 0x0006 has two bits set, an even number, so that pad keeps its 2. The others have one or
    // three and are taken. All four are judged although the second argument is 2.
    decodeSidewinderPacket(slowSidewinderPacket({0x0020, 0x0006, 0x8006, 0x4000}), 2, pads);
    EXPECT_EQ(pads, (std::array<PadWord, 4>{0x0020, 2, 0x8006, 0x4000}));

    Bytes packet = slowSidewinderPacket({0x0100});
    decodeSidewinderPacket(ByteView(packet).first(packet.size() - 1), 1, pads);
    // Each 8 has odd parity, so it is the length of five words that gets this packet refused. Pad
    // 0 therefore still has the value from the first packet.
    decodeSidewinderPacket(slowSidewinderPacket({8, 8, 8, 8, 8}), 1, pads);
    EXPECT_EQ(pads[0], 0x0020);
    decodeSidewinderPacket(packet, 1, pads);
    EXPECT_EQ(pads[0], 0x0100);
}

// Three bits with each pulse, on lines 5, 6 and 7, the words one after the other.
Bytes fastSidewinderPacket(std::initializer_list<PadWord> words) {
    std::vector<bool> stream;
    for (const PadWord word : words)
        for (int bit = 1; bit <= 15; ++bit)
            stream.push_back(word >> bit & 1);
    Bytes samples(15, 0xFF);
    // The words run on without regard to pulses. One word of 15 bits takes 5 pulses and three
    // words take 15, the same number as one word sent slowly.
    for (std::size_t edge = 0; edge < stream.size() / 3; ++edge) {
        u8 sample = 0xFF;
        for (int line = 0; line < 3; ++line)
            sample &= stream[3 * edge + line] ? ~(0x20 << line) : 0xFF; // a line pulled low is a 1
        samples.insert(samples.end(), {0xEF, sample});
    }
    samples.insert(samples.end(), 15, 0xEF);
    return samples;
}

TEST(PadPackets, SidewinderPadsSendThreeBitsAPulseAndFifteenPulsesAreThreePadsOnlyWhenThreeAreWanted) {
    std::array<PadWord, 4> pads{};
    decodeSidewinderPacket(fastSidewinderPacket({0x0106}), 1, pads);
    EXPECT_EQ(pads, (std::array<PadWord, 4>{0x0106, 0, 0, 0}));
    decodeSidewinderPacket(fastSidewinderPacket({0x0020, 0x0040, 0x0080, 0x7F00}), 4, pads);
    EXPECT_EQ(pads, (std::array<PadWord, 4>{0x0020, 0x0040, 0x0080, 0x7F00}));

    const Bytes threePads = fastSidewinderPacket({0x0002, 0x0010, 0x00E0});
    // Fifteen pulses are read as three pads because three are wanted. The fourth pad keeps 0x7F00
    // from the packet before.
    decodeSidewinderPacket(threePads, 3, pads);
    EXPECT_EQ(pads, (std::array<PadWord, 4>{0x0002, 0x0010, 0x00E0, 0x7F00}));

    // Taken as one pad that sends one bit a pulse, on line 5: every third bit above. Of the 45 bits, 0, 18, 34, 35
    // and 36 are set; 0, 18 and 36 come first in pulses 1, 7 and 13.
    decodeSidewinderPacket(threePads, 1, pads);
    // Three bits again, so the parity is odd in this reading too and the word is taken.
    EXPECT_EQ(pads[0], 1 << 1 | 1 << 7 | 1 << 13);
}

TEST(PadPackets, AGamepadProPacketFollowsFiveOnes) {
    // The five ones start at the third bit. After them each group of up to four bits has a 0 in
    // front that is dropped: 0 1001, 0 0000, 0 1100, 0 01. The 14 bits left are stored from bit 14
    // down, and bit 0 stays 0.
    const Bytes bits{1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(decodeGamepadProPacket(bits), 0b1001'0000'1100'01'0);
    EXPECT_EQ(decodeGamepadProPacket(ByteView(bits).first(bits.size() - 1)), std::nullopt);
    // The same packet without the two bits in front of the five ones is refused, though everything
    // from the ones on is there.
    EXPECT_EQ(decodeGamepadProPacket(ByteView(bits).subspan(2)), std::nullopt);
}

} // namespace
} // namespace tavro
