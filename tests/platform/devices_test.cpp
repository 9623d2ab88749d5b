/*
 * Exercises the clock, mouse, keyboard and text output through the functions that a program calls.
 * Input is put in with queueInput, or through a real terminal, and comes out of readMouse or
 * waitKey; time passes in sleepFor, showPicture and waitKey. These functions work on state that
 * belongs to the whole process, so the hosts and alarms handed to them are static and outlive the
 * test's body.
 */
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/timer.h"
#include "platform/vga.h"

#include <fcntl.h>
#include <gtest/gtest.h>

namespace tavro::platform {
namespace {

using namespace std::chrono_literals;

TEST(Clock, HoldsAProgramThatNeverWaitsToThePictureRate) {
    for (const int rate : {60, 50}) {
        const Duration start = now();
        for (int picture = 0; picture < 10 * rate; ++picture)
            showPicture(rate);
        // 600 pictures at 60 a second and 500 at 50 both make ten seconds. The 20 ms allowed cover
        // the whole run, so a small error in each picture must not add up.
        EXPECT_NEAR((now() - start) / 1ms, 10'000, 20);
    }
}

TEST(Clock, QuittingEndsAWaitOnceAndNeverBlocksTheExit) {
    setBiosMode(BiosMode::text);
    static Alarm closeWindow(requestQuit);
    closeWindow.set(now() + 1s);
    EXPECT_THROW(waitKey(), Quit);
    // The request to quit was used up by the exception, so a program that asks for a key on its
    // way out gets Enter at once.
    EXPECT_EQ(waitKey(), '\r');
}

TEST(Clock, AWaitForAKeySleepsAndKeepsTheWindowPainted) {
    static struct : Host {
        Duration time() override { return ++looks, Host::time(); }
        void paint() override { ++paints; }
        int looks = 0, paints = 0;
    } watcher;
    useHost(watcher);
    setBiosMode(BiosMode::text);
    static Alarm typist([] { queueInput(KeyStroke{0x1E, false, true, 'a'}); });
    typist.set(now() + 1s);
    EXPECT_EQ(waitKey(), 'a');
    // A loop that never slept would look at the clock far more often than this in one second.
    EXPECT_LT(watcher.looks, 300);
    EXPECT_GT(watcher.paints, 15);
}

TEST(Clock, TheTimeOfDayCatchesUpAfterTheComputerHasSlept) {
    static struct : Host {
        SystemDate date() override { return {2000, 6, 15, hour * 3600}; }
        int hour = 6;
    } laptop;
    useHost(laptop);
    sleepFor(100ms);
    EXPECT_NEAR(biosTickCount(), biosTicksPerDay / 4, 4);
    // The date jumps by twelve hours while the clock counts only 100 ms, and the tick count must
    // follow the date.
    laptop.hour = 18;
    sleepFor(100ms);
    EXPECT_NEAR(biosTickCount(), biosTicksPerDay / 4 * 3, 4);
}

TEST(Clock, GoesOnFromWhereItWasWhenAnotherHostTakesOver) {
    static Host first, second;
    useHost(first);
    sleepFor(2s);
    const Duration before = now();
    useHost(second);
    sleepFor(100ms);
    EXPECT_NEAR((now() - before) / 1ms, 100, 1);
    // The new host is asked to wait for the time asked for, not for all the time that the clock had counted before.
    EXPECT_NEAR(second.time() / 1ms, 100, 1);
}

TEST(Input, NoEventIsLostBehindAFloodOfMotion) {
    for (int i = 0; i < 5000; ++i)
        queueInput(MouseMotion{1, 0});
    queueInput(ButtonChange{leftButton, true});
    poll();
    EXPECT_EQ(readMouse().buttons, leftButton);
}

TEST(Input, AVeryShortClickLastsLongEnoughToBeSeenByAFrame) {
    queueInput(ButtonChange{leftButton, true});
    queueInput(ButtonChange{leftButton, false});
    sleepFor(30ms);
    EXPECT_EQ(readMouse().buttons, leftButton);
    // The click is still down 30 ms after it came and is up by 70 ms, though its release was
    // queued at once.
    sleepFor(40ms);
    EXPECT_EQ(readMouse().buttons, 0);
}

TEST(Input, TheMouseStaysInItsRangeWhileItsCountersGoOn) {
    ASSERT_TRUE(initMouse());
    setMouseXRange(10, 100);
    queueInput(MouseMotion{300, -5});
    poll();
    EXPECT_EQ(readMouse().x, 100);
    EXPECT_EQ(readMouse().y, 0);
    EXPECT_EQ(readMouseMotion().dx, 300);
    EXPECT_EQ(readMouseMotion().dx, 0);
}

TEST(Console, TypesByLayoutAndAnnouncesExtendedKeys) {
    setBiosMode(BiosMode::text);
    // Code 0x10 is Q's place on an American keyboard, but the layout's 'a' wins. Shift alone gives
    // nothing, the extended 0x48 gives 0 and then its code, and Escape gives 0x1B.
    for (const KeyStroke stroke :
         {KeyStroke{0x10, false, true, 'a'}, {0x2A, false, true}, {0x48, true, true}, {0x01, false, true}})
        queueInput(stroke);
    for (const int expected : {int{'a'}, 0, 0x48, 0x1B})
        EXPECT_EQ(waitKey(), expected);
    EXPECT_FALSE(keyAvailable());
}

TEST(Console, ATerminalsArrowKeyIsOneKeyAndNotEscape) {
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_EQ(unlockpt(terminal), 0);
    dup2(open(ptsname(terminal), O_RDWR | O_NOCTTY), STDIN_FILENO);
    // A terminal sends these three bytes for the Up arrow, and the first of them is the Escape
    // character itself.
    ASSERT_EQ(write(terminal, "\x1B[A", 3), 3);
    EXPECT_NE(waitKey(), escapeCharacter);
    ASSERT_EQ(write(terminal, "\x1B", 1), 1);
    EXPECT_EQ(waitKey(), escapeCharacter);
}

TEST(Console, PrintsLineEndsAndAccentsForAUtf8Terminal) {
    testing::internal::CaptureStdout();
    // Both orders of CR and LF become one line end, and a lone CR stays. The single byte 0xE9 is
    // turned into UTF-8, the pair 0xC3 0xA0 is UTF-8 already, and the Escape character becomes a
    // space.
    printText("a\r\nb\n\rd\xE9j\xC3\xA0\x1B[2J\r");
    printText("c\r\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a\nb\ndéjà [2J\rc\n");
}

} // namespace
} // namespace tavro::platform
