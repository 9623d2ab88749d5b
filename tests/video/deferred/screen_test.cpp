// The deferred renderer's pictures as they reach the screen, from cartridges.
#include "support/headless.h"

#include <gtest/gtest.h>

#include <set>

namespace tavro::test {
namespace {

// Starts a fresh emulator with the deferred renderer switched on in its configuration, and takes
// the picture after the given number of frames.
Screenshot screenOf(std::string_view cartridge, const char* screenMode, int frames = 30) {
    Headless tavro;
    tavro.addCartridge(cartridge);
    tavro.write("config/tavro/tavro.cfg", "NewGfx = 1\n");
    tavro.play("wait " + std::to_string(frames) + "\nscreen shot.png", {"-v", screenMode, "game.smc"});
    return tavro.picture("shot.png");
}

TEST(DeferredScreen, Shows512DistinctColumnsInBgMode5) {
    const Screenshot screen = screenOf("video/hires_columns", "4");
    // A set drops duplicates, so a screen that showed each column twice would leave at most 256
    // entries.
    std::set<std::vector<u32>> columns;
    for (int x = 64; x < 64 + 512; ++x)
        columns.insert(screen.crop(x, 100, 1, 32).pixels);
    EXPECT_EQ(columns.size(), 512u);
}

TEST(DeferredScreen, ShowsTheRowsOfAMode7PlaneThatLieBetweenTheLines) {
    const Screenshot screen = screenOf("video/mode7_rows", "4");
    // The top three bits of red hold the row's number, 0 to 7. Each screen row must be one further
    // than the row above, with 0 after 7, so a doubled line fails.
    const auto planeRow = [&](int y) { return screen.at(300, y) >> 21; };
    for (int y = 20; y < 400; ++y)
        ASSERT_EQ(planeRow(y + 1), (planeRow(y) + 1) % 8) << "row " << y;
}

TEST(DeferredScreen, ShowsTheFiveColourMathModesUnderAPaletteForEachLine) {
    using Rgb = std::array<int, 3>;
    const Screenshot screen = screenOf("video/colour_math_bands", "3", 600);
    for (int row = 0; row < 200; ++row) {
        // Red runs through 0, 2 and so on to 12 with the line, and being even it halves exactly.
        const int red = row % 7 * 2;
        const Rgb bg1{red, 10, 4}, bg2{8, 2, 8}, backdrop{2, 4, 6};
        // The fixed colour is 6 in each channel: BG1's 10 and 4 become 16 and 10. No sum here
        // reaches the limit of 31.
        const Rgb bg1AndFixed{red + 6, 16, 10}, backdropAndFixed{8, 10, 12};
        // BG1 alone, over BG2, BG2 alone, neither.
        const Rgb bands[5][4] = {
            {bg1, bg1, backdrop, backdrop},
            {bg1, bg1, backdropAndFixed, backdropAndFixed},
            // Halved where BG2 is beneath; the fixed colour is added whole.
            {bg1AndFixed, {red / 2 + 4, 6, 6}, {5, 3, 7}, backdropAndFixed},
            // The backdrop is left out of these two.
            {bg1, bg1, {14, 8, 14}, backdrop},
            {bg1AndFixed, {red + 8, 12, 12}, bg2, backdrop},
        };
        for (int quarter = 0; quarter < 4; ++quarter) {
            // Samples near the middle of each 64-pixel quarter, past a border of 32 columns and 8
            // rows.
            const int pixel = screen.at(32 + 64 * quarter + 30, 8 + row);
            // Row 85 is in band 85 / 40 = 2 with red 85 % 7 * 2 = 2, so its second quarter must
            // show red 2 / 2 + 4 = 5.
            ASSERT_EQ((Rgb{pixel >> 19, pixel >> 11 & 31, pixel >> 3 & 31}), bands[row / 40][quarter])
                << "row " << row << ", quarter " << quarter;
        }
    }
}

} // namespace
} // namespace tavro::test
