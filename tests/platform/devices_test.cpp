#include "platform/clock.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/vga.h"

#include <gtest/gtest.h>

namespace tavro::platform {
namespace {

using namespace std::chrono_literals;

TEST(Clock, HoldsAProgramThatNeverWaitsToThePictureRate) {
    for (const int rate : {60, 50}) {
        const Duration start = now();
        for (int picture = 0; picture < 10 * rate; ++picture)
            showPicture(rate);
        EXPECT_NEAR((now() - start) / 1ms, 10'000, 20);
    }
}

TEST(Clock, QuittingEndsAWaitOnceAndNeverBlocksTheExit) {
    setBiosMode(BiosMode::text);
    static Alarm closeWindow(requestQuit);
    closeWindow.set(1s);
    EXPECT_THROW(waitKey(), Quit);
    EXPECT_EQ(waitKey(), '\r');
}

TEST(Input, AVeryShortClickLastsLongEnoughToBeSeenByAFrame) {
    queueInput(ButtonChange{leftButton, true});
    queueInput(ButtonChange{leftButton, false});
    sleepFor(30ms);
    EXPECT_EQ(readMouse().buttons, leftButton);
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
    for (const KeyStroke stroke :
         {KeyStroke{0x10, false, true, 'a'}, {0x2A, false, true}, {0x48, true, true}, {0x01, false, true}})
        queueInput(stroke);
    for (const int expected : {int{'a'}, 0, 0x48, 0x1B})
        EXPECT_EQ(waitKey(), expected);
    EXPECT_FALSE(keyAvailable());
}

TEST(Console, PrintsLineEndsAndAccentsForAUtf8Terminal) {
    testing::internal::CaptureStdout();
    printText("a\r\nb\n\rd\xE9j\xC3\xA0\x1B[2J\r");
    printText("c\r\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a\nb\ndéjà [2J\rc\n");
}

} // namespace
} // namespace tavro::platform
