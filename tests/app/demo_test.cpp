// The cartridge that ./run plays. Its colours and speeds are those of examples/demo.
#include "support/headless.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tavro::test {
namespace {

struct DemoRun {
    Screenshot dusk, orbs, flight;
    Recording tune;
};

// Holds `key` for ten frames in each scene. Keys 1 to 3 leave only the orbs and the sky, and 6 brings the rest back.
DemoRun playDemo(const std::string& key) {
    const std::string hold = "down " + key + "\n wait 10\n up " + key + "\n wait 4\n";
    Headless tavro;
    tavro.addCartridge("../demo");
    tavro.play("wait 60\n audio tune.wav\n screen dusk.png\n tap 1\n tap 2\n tap 3\n" + hold +
                   "screen orbs.png\n tap 6\n tap enter\n" + hold + "screen flight.png",
               {"-e", "-s", "-z", "-r", "5", "-v", "3", "game.smc"});
    const auto picture = [&](const char* name) { return tavro.picture(name).crop(32, 8, 256, 222); };
    return {picture("dusk.png"), picture("orbs.png"), picture("flight.png"), tavro.sound("tune.wav")};
}

// Below the orbs' reach only the sea is this blue.
auto seaInTheForeground(const Screenshot& picture) {
    return std::ranges::count_if(picture.crop(0, 214, 256, 8).pixels,
                                 [](u32 colour) { return (colour & 0xFF) >= 0x80 && colour >> 16 < 0x40; });
}

TEST(Demo, ShowsBothScenesFollowsThePadAndIsHeard) {
    const DemoRun idle = playDemo("p");
    const DemoRun steered = playDemo("right");

    EXPECT_GT(idle.dusk.crop(0, 0, 1, 64).countColours(), 10u) << "the sky has no gradient";
    EXPECT_EQ(seaInTheForeground(idle.dusk), 0);
    EXPECT_GT(seaInTheForeground(idle.flight), 500);

    // Two pixels a frame, before a sky that is the same all along each line.
    EXPECT_NE(steered.orbs, idle.orbs);
    EXPECT_EQ(steered.orbs.crop(40, 0, 216, 190), idle.orbs.crop(20, 0, 216, 190));
    EXPECT_NE(steered.flight.crop(0, 100, 256, 90), idle.flight.crop(0, 100, 256, 90));

    for (const int side : {0, 1})
        EXPECT_GT(std::ranges::max(idle.tune.channel(side)), 2000);
}

} // namespace
} // namespace tavro::test
