/*
 * Patches prepared Super FX cartridges in memory, plays them headless and judges them by
 * screenshots and by the state and battery files they leave. The patch sets screen mode, palette
 * and tile map for one depth and layout, so that the console shows what the chip drew. Files left
 * by one play are there for the next play of the same Headless, which the test of saving relies
 * on.
 */
#include "base/little_endian.h"
#include "support/headless.h"

#include <gtest/gtest.h>
#include <random>

namespace tavro::test {
namespace {

const Arguments sixteenBits{"-s", "-v", "3", "game.smc"};

// Three layouts count characters down the columns, 16, 20 or 24 to each, so column 1, row 2 is 18
// in the first. The last has blocks of 256 characters, 16 to a row, and column 17, row 2 is 256 +
// 32 + 1 = 289.
struct Layout {
    u8 screenMode;
    int (*characterAt)(int column, int row);
};

constexpr Layout layouts[] = {
    {0x00, [](int column, int row) { return column * 16 + row; }},
    {0x04, [](int column, int row) { return column * 20 + row; }},
    {0x20, [](int column, int row) { return column * 24 + row; }},
    {0x24, [](int column, int row) { return column / 16 * 256 + row * 16 + column % 16; }},
};

// Colour n has its low nibble for red and its high one for blue.
Bytes pictureCartridge(u8 depth, const Layout& layout) {
    Bytes image = cartridgeImage("superfx/picture");
    image[0x7000] = 0x18 | depth | layout.screenMode;
    image[0x7001] = depth; // BG modes 0, 1 and 3 have the same depths
    for (int colour = 0; colour < 256; ++colour)
        store16(&image[0x7200 + 2 * colour], static_cast<u16>(colour % 16 | colour / 16 << 10));
    for (int cell = 0; cell < 32 * 16; ++cell)
        store16(&image[0x7400 + 2 * cell], static_cast<u16>(layout.characterAt(cell % 32, cell / 32)));
    return image;
}

int wrongPixels(const Screenshot& shot, int colours) {
    int wrong = 0;
    for (int y = 1; y < 128; ++y) {
        for (int x = 0; x < 256; ++x) {
            const u32 pixel = shot.at(32 + x, 7 + y);
            // Rebuilds the colour number from the top five bits of red and of blue. At (3, 5) the
            // picture should hold (3 ^ 5) + 1 = 7, which with 4 colours is 3.
            wrong += static_cast<int>(pixel >> 19 | (pixel & 0xFF) >> 3 << 4) != ((x ^ y) + 1) % colours;
        }
    }
    return wrong;
}

TEST(SuperFxCartridge, DrawsInEveryDepthAndLayout) {
    for (const auto& [depth, colours] : {std::pair<u8, int>{0, 4}, {1, 16}, {3, 256}}) {
        for (const Layout& layout : layouts) {
            Headless tavro;
            tavro.write("game.smc", pictureCartridge(depth, layout));
            tavro.play("wait 30\n screen shot.png", sixteenBits);
            EXPECT_EQ(wrongPixels(tavro.picture("shot.png"), colours), 0)
                << colours << " colours, layout " << &layout - layouts;
        }
    }
}

TEST(SuperFxCartridge, ResumesInMidJobAndKeepsItsBattery) {
    Headless tavro;
    tavro.write("game.smc", pictureCartridge(3, layouts[2]));
    tavro.play("wait 12\n tap f2", sixteenBits);
    const Bytes state = tavro.read("game.TST");
    ASSERT_EQ(state.size(), 398'643u);
    // The chip's block starts 692 bytes before the end of the state; its status is at 0x40, where
    // 0x20 is the go bit.
    ASSERT_TRUE(state[state.size() - 692 + 0x40] & 0x20) << "the job was running";

    tavro.play("wait 2", sixteenBits);
    ASSERT_EQ(tavro.read("game.SRM").size(), 65'536u);
    EXPECT_EQ(tavro.read("game.SRM").back(), 2);

    // Too soon for a job that started at reset; the message covers none of the picture.
    tavro.play("wait 1\n down f4\n wait 13\n screen shot.png", sixteenBits);
    EXPECT_EQ(wrongPixels(tavro.picture("shot.png"), 256), 0);
}

TEST(SuperFxCartridge, EndlessAndRandomJobsLetKeysAndQuittingWork) {
    constexpr std::size_t job = 0x4000;
    std::mt19937 random(3);
    const Bytes jobs[] = {{0xFF, 0x00, 0xC0, 0x01}, {0x05, 0xFE, 0x01}, {}, {}}; // IWT R15 and BRA to themselves
    for (const Bytes& program : jobs) {
        Bytes image = cartridgeImage("superfx/runaway");
        // std::ref keeps one generator going through all four images; a copy would fill each with
        // the same bytes. The two empty jobs run the random bytes themselves.
        std::generate_n(&image[job], 0x3000, std::ref(random));
        std::ranges::copy(program, &image[job]);
        Headless tavro;
        tavro.write("game.smc", image);
        tavro.play("wait 2\n down f2\n wait 3");
        EXPECT_EQ(tavro.read("game.TST").size(), 398'643u);
    }
}

} // namespace
} // namespace tavro::test
