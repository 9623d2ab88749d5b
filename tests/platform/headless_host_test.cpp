/*
 * Runs the whole program under small scripts and checks what comes back: the exit code, the
 * messages, and the files and pictures it leaves. Scripts that should work go through play(), and
 * those that may fail go through run(), whose result carries the output.
 */
#include "support/headless.h"

#include <gtest/gtest.h>

namespace tavro::test {
namespace {

TEST(HeadlessHost, RefusesAScriptThatMakesNoSense) {
    for (const char* line : {"jump 3", "wait", "wait soon", "tap nokey", "click middle", "wait 1 2", "pad 0 z 1"}) {
        const RunResult result = Headless().run(std::string("# a comment\n") + line);
        EXPECT_NE(result.exitCode, 0) << line;
        // The bad line is the second of the text given here but is reported as the third, so one
        // line comes before it in the full script.
        EXPECT_NE(result.output.find(":3: "), std::string::npos) << result.output;
    }
}

TEST(HeadlessHost, TakesCommentsAndDosLineEndsAndOnlyNarrowsItsConfinement) {
    Headless tavro;
    tavro.write("inner folder/keep", "");
    tavro.play("confine . # all of it\r\n wait 1#tick\r\n type #1\r\n text screen.txt#saved", {});
    // The name must end before the "#", although no space stands between them.
    EXPECT_TRUE(tavro.exists("screen.txt"));
    EXPECT_NE(tavro.run("confine ..").output.find("cannot confine"), std::string::npos);
    EXPECT_NE(tavro.run("confine inner folder\n wait 1").output.find("Unable to write"), std::string::npos);
}

TEST(HeadlessHost, ShowsAGameAndItsKeysInEveryScreenMode) {
    constexpr int sizes[][2] = {{320, 240}, {256, 256}, {320, 240}, {320, 240}, {640, 480}, {640, 480},
                                {512, 384}, {512, 384}, {640, 480}, {320, 480}, {320, 480}};
    for (int mode = 0; const auto [width, height] : sizes) {
        SCOPED_TRACE(mode);
        Headless tavro;
        tavro.addCartridge("platform/pad_colour");
        tavro.play("wait 20\n screen idle.png\n down enter\n wait 5\n screen start.png",
                   {"-v", std::to_string(mode++), "game.smc"});
        const Screenshot idle = tavro.picture("idle.png");
        ASSERT_EQ(idle.width, width);
        ASSERT_EQ(idle.height, height);
        // The DAC's level is 62 of 63; 16-bit modes reach the full one.
        EXPECT_EQ(idle.at(width / 2, height / 2) | 0x000004, 0x0000FFu);
        // Setting one bit makes 0xFB, which is level 62 of 63 in eight bits, and the full 0xFF
        // equal, so one check serves all modes.
        EXPECT_EQ(tavro.picture("start.png").at(width / 2, height / 2) | 0x040000, 0xFF0000u);
    }
}

} // namespace
} // namespace tavro::test
