/*
 * Exercises the work done at the start of a frame: hot keys, frame skipping, the delayed battery
 * save and the right click that stands for Esc. Most checks call beginFrame in a loop without
 * running the processor, after setting keys, mouse buttons or timer ticks by hand. The frame start
 * remembers held keys and skipped frames between calls, so the sequence of presses and frames
 * matters.
 */
#include "core/scheduler/frame_start.h"

#include "core/bus/bus.h"
#include "core/frame_timer.h"
#include "core/joypads.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/scheduler/scheduler.h"
#include "core/session.h"
#include "platform/mouse.h"
#include "settings/config.h"
#include "settings/gui_settings.h"
#include "sound/mixer/voices.h"
#include "support/running_machine.h"
#include "video/output_format.h"
#include "video/video.h"

#include <gtest/gtest.h>

namespace tavro::test {
namespace {

// A 'D' for each frame that is drawn, a dot for each that is skipped.
std::string startFrames(int count) {
    std::string drawn;
    for (int frame = 0; frame < count; ++frame) {
        beginFrame();
        drawn += scheduler.skipFrameFlag ? '.' : 'D';
    }
    return drawn;
}

// Holds a key for three frames, and gives the message that it leaves.
std::string press(KeyCode key) {
    // The old message is wiped first, so an empty result means that the key said nothing. Setting
    // the tick count before each frame gives all three the same timing, whatever the frame before
    // used up.
    showMessage("");
    frameTimer.timerTickCount = 1;
    setKeyState(key, KeyState::down);
    for (int frame = 0; frame < 3; ++frame, frameTimer.timerTickCount = 1)
        beginFrame();
    setKeyState(key, KeyState::up);
    return std::string(messageLine.messageText());
}

TEST(HotKeys, ActOnceForEachPressAndSayWhatTheyDid) {
    RunningMachine machine;
    guiSettings.keyVolumeAndSpeed = {Key::q, Key::w, Key::e, Key::r};
    guiSettings.keySelectSlot[7] = Key::s;
    // The slot keys are looked up while the other presses are tested, so a code this large must be
    // passed over without harm.
    guiSettings.keySelectSlot[8] = 100000; // from a damaged file
    soundMixerState.voices[2].voiceActive = true;
    controllerPorts.gunCursor = {3, 4};

    // The rows build on one another: a second press of 1 undoes the first, and three presses of 7
    // step through the devices. The second press of R finds the speed already at automatic, its
    // lowest setting, and so leaves no message.
    const std::pair<KeyCode, std::string_view> presses[] = {
        {Key::digit1, "BG1 LAYER DISABLED"},
        {Key::digit4, "BG4 LAYER DISABLED"},
        {Key::digit1, "BG1 LAYER ENABLED"},
        {Key::digit5, "SPRITE LAYER DISABLED"},
        {Key::digit7, "MOUSE ENABLED IN PORT 1"},
        {Key::digit7, "MOUSE ENABLED IN PORT 2"},
        {Key::digit7, "SUPER SCOPE ENABLED"},
        {Key::digit8, "NEW GFX ENGINE ENABLED"},
        {Key::digit9, "WINDOWING DISABLED"},
        {Key::digit0, "OFFSET MODE DISABLED"},
        {Key::digit0, "OFFSET MODE ENABLED"},
        {Key::s, "STATE SLOT 7 SELECTED"},
        {Key::f7, "SOUND CH 3 DISABLED"},
        {Key::r, "AUTO FRAMERATE ENABLED"},
        {Key::r, ""},
        {Key::e, "FRAME SKIP SET TO 0"},
        {Key::e, "FRAME SKIP SET TO 1"},
    };
    for (const auto& [key, message] : presses)
        EXPECT_EQ(press(key), message);
    // Bit 3 is BG4 and bit 4 the sprites; BG1 was switched off and on again, so its bit is clear.
    EXPECT_EQ(videoSwitches.layerDisableMask, 0b11000);
    EXPECT_EQ(controllerPorts.gunCursor.x, 128);
    EXPECT_EQ(options.stateSlot, 7);
    // Disabling a channel must also stop the voice that was sounding on it, hence the voice made
    // active above.
    EXPECT_FALSE(soundChannelEnable[2] || soundMixerState.voices[2].voiceActive);

    EXPECT_EQ(press(Key::digit6), "ALL SWITCHES NORMAL");
    EXPECT_EQ(videoSwitches.layerDisableMask, 0);
    EXPECT_EQ(controllerPorts.controllerPortDevice, PortDevice::none);
    EXPECT_TRUE(soundChannelEnable[2]);

    options.volumeLevel = 98;
    // A press of three frames would take 98 past the top, so it stops at 100; the press after it
    // lowers the volume by 3.
    press(Key::q);
    EXPECT_EQ(options.volumeLevel, 100);
    press(Key::w);
    EXPECT_EQ(options.volumeLevel, 97);
}

TEST(HotKeys, RefuseTheDeferredRendererInAll16BitModesButOne) {
    RunningMachine machine;
    outputFormat.sixteenBitOutput = true;
    options.videoModeIndex = 3;
    EXPECT_EQ(press(guiSettings.keyNewGfxToggle), "NEW GFX ENGINE ENABLED");
    options.videoModeIndex = 5;
    // The press before this one turned the renderer on, so the refusal has to leave it off as well
    // as give the message.
    EXPECT_EQ(press(guiSettings.keyNewGfxToggle), "NEED 320x240 FOR NEW GFX 16B");
    EXPECT_FALSE(options.deferredRendererEnabled);
}

TEST(FrameSkip, DrawsOneFrameInSoManyWhenFixedOrFastForwarding) {
    RunningMachine machine;
    options.frameSkipSetting = 3;
    EXPECT_EQ(startFrames(6), "..D..D");
    setKeyState(guiSettings.keyFastForward, KeyState::down);
    EXPECT_EQ(startFrames(10), ".........D");

    guiSettings.fastForwardOption = true; // the key is now a switch
    EXPECT_EQ(startFrames(4), "....");
    releaseAllKeys();
    // The tenth frame since the switch is drawn, four before the release and six after it, so
    // letting go of the key does not end fast forwarding. The next press does, and one frame in
    // three returns.
    EXPECT_EQ(startFrames(6), ".....D");
    setKeyState(guiSettings.keyFastForward, KeyState::down);
    EXPECT_EQ(startFrames(6), "..D..D");
}

TEST(FrameSkip, CatchesUpWithTheTimerButGivesUpALongBacklog) {
    RunningMachine machine;
    options.frameSkipSetting = 0;
    guiSettings.maxFrameSkip = 4;
    frameTimer.timerTickCount = 3;
    EXPECT_EQ(startFrames(3), "..D");
    // Of 100 ticks due, four frames are skipped and the fifth is drawn. The remainder is dropped,
    // or the following frames would be skipped as well.
    frameTimer.timerTickCount = 100;
    EXPECT_EQ(startFrames(5), "....D");
    EXPECT_EQ(frameTimer.timerTickCount, 0);
}

TEST(FrameStart, SavesTheBatteryFile300FramesAfterTheLastWriteIfAskedTo) {
    struct SavingMachine : RunningMachine {
        using RunningMachine::RunningMachine;
        void saveSramAndGameCombos() override { ++saves; }
        int saves = 0;
    };
    Bytes image = idleImage();
    image[0x7FD8] = 1; // 2 KB of SRAM
    SavingMachine machine(image);

    // This write comes while saving is off and a frame passes before it is turned on, so it must
    // not start the count of 300 later.
    writeBusByte(0x70, 0, 1);
    startFrames(1);
    guiSettings.sramCheckAndSave = true;
    startFrames(400);
    EXPECT_EQ(machine.saves, 0);

    writeBusByte(0x70, 0, 1);
    startFrames(299);
    EXPECT_EQ(machine.saves, 0);
    startFrames(1);
    EXPECT_EQ(machine.saves, 1);
    // 1 + 400 + 299 + 1 frames make 701, which is 11 whole seconds at 60 a second.
    EXPECT_EQ(frameClock.secondsCounter, 701u / 60);
}

TEST(FrameStart, TakesARightClickForEscButNotTheOneThatLeftTheGui) {
    RunningMachine machine;
    guiSettings.guiClickEntersGame = session.guiClickLatch = true;
    // The latch stands for a button still held from the click that left the GUI. Holding it gives
    // no Esc, and neither does letting go, but the release ends the latch, so the next press
    // counts.
    for (const bool down : {true, false}) {
        platform::setMouseButton(platform::rightButton, down);
        startFrames(8);
        EXPECT_FALSE(keyDown(Key::escape));
    }
    platform::setMouseButton(platform::rightButton, true);
    startFrames(8);
    EXPECT_TRUE(keyDown(Key::escape));
}

} // namespace
} // namespace tavro::test
