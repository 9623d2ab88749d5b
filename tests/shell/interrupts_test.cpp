/*
 * Runs the timer and keyboard handlers against the emulated clock and keyboard.
 * installEmulationHandlers takes over the vectors, sleepFor lets timer ticks happen and
 * sendKeyStroke brings in keys, whose effect is read from the global frameTimer and key states.
 */
#include "core/frame_timer.h"
#include "core/keyboard.h"
#include "core/scheduler/scheduler.h"
#include "platform/clock.h"
#include "platform/exit.h"
#include "platform/keyboard.h"
#include "platform/services.h"
#include "platform/timer.h"
#include "shell/interrupt_setup.h"

#include <gtest/gtest.h>

namespace tavro {
namespace {

using namespace std::chrono_literals;

void press(KeyCode key, bool extended = false) { platform::sendKeyStroke({static_cast<u8>(key), extended, true}); }
void release(KeyCode key, bool extended = false) { platform::sendKeyStroke({static_cast<u8>(key), extended, false}); }

TEST(Interrupts, ASecondHasAFramesWorthOfTicksWhileTheBiosClockKeepsItsRate) {
    platform::poll();
    for (const bool pal : {false, true}) {
        scheduler.palTiming = pal;
        frameTimer.timerTickCount = 0;
        const u32 biosBefore = platform::biosTickCount();
        installEmulationHandlers();
        platform::sleepFor(1s);
        EXPECT_EQ(frameTimer.timerTickCount, pal ? 50 : 60);
        // The BIOS clock ticks about 18.2 times a second, so the faster timer may pass on just
        // some of its ticks.
        EXPECT_EQ(platform::biosTickCount() - biosBefore, 18u);

        restoreInterruptVectors();
        platform::sleepFor(1s);
        // With the old vectors back, the frame count stands still while the BIOS clock gains
        // another 18.
        EXPECT_EQ(frameTimer.timerTickCount, pal ? 50 : 60);
        EXPECT_EQ(platform::biosTickCount() - biosBefore, 36u);
    }
}

TEST(Interrupts, KeysActOncePerPressAndThoseThatLeaveTheLoopStayDown) {
    installEmulationHandlers();
    press(Key::a);
    EXPECT_TRUE(consumeKey(Key::a));
    press(Key::a); // the keyboard's repeat
    EXPECT_FALSE(consumeKey(Key::a));
    release(Key::a);
    EXPECT_FALSE(keyHeld(Key::a));

    // These keys end the emulation loop, which may look after the key is up again. Their release
    // is ignored so that a short tap is not lost.
    for (const KeyCode key : {Key::escape, Key::f1, Key::f2}) {
        press(key);
        release(key);
        EXPECT_TRUE(keyDown(key));
    }

    // Keyboards send an extended left Shift around some other keys without anyone pressing it, so
    // it must not count. An extended Control is the right one and acts as Control, with no code of
    // its own.
    press(Key::leftShift, true);
    press(Key::control, true);
    EXPECT_FALSE(keyHeld(Key::leftShift));
    EXPECT_TRUE(keyDown(Key::control));
    EXPECT_FALSE(keyHeld(keyCodeCount + Key::control));
}

TEST(Interrupts, ARefusedVectorEndsTheProgram) {
    platform::refuse(platform::Service::setVector);
    testing::internal::CaptureStdout();
    EXPECT_THROW(installEmulationHandlers(), platform::ProgramExit);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot process interrupt handler!\n");
}

} // namespace
} // namespace tavro
