// Both renderers' pictures as they reach the screen, from a cartridge.
#include "support/headless.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <tuple>

namespace tavro::test {
namespace {

constexpr int firstLine = 1, lastLine = 222; // the lines that the screen shows

// video/mosaic_blank: blocks of 7 lines, and HDMA blanking lines 1 to 16, 101 and 209 on.
bool blanked(int line) { return line <= 16 || line == 101 || line >= 209; }
int firstLineOfBlock(int line) { return (line - 1) / 7 * 7 + 1; }
// Row y of the picture has colour index 16 * (y / 8 mod 8) + y mod 8 + 1, whose red is the index's low four bits and
// whose green is twice its high ones, plus 1.
int indexOfRow(int y) { return y / 8 % 8 * 16 + y % 8 + 1; }

// The index that a pixel shows, or none for black.
std::optional<int> indexShown(u32 pixel) {
    if (pixel == 0)
        return std::nullopt;
    const int red = pixel >> 19, green = pixel >> 11 & 31;
    return (green - 1) / 2 * 16 + red;
}

struct Shot {
    const char* renderer;
    bool drawsMosaic;
};

// The 8 key switches the renderer: the deferred one comes first in 256 colours and second in 65536.
void expectPictures(const char* screenMode, int firstRow, int x, Shot first, Shot second) {
    Headless tavro;
    tavro.addCartridge("video/mosaic_blank");
    tavro.play("wait 30\nscreen first.png\ntap 8\nwait 10\nscreen second.png", {"-v", screenMode, "game.smc"});
    for (const auto& [file, shot] : {std::pair{"first.png", first}, std::pair{"second.png", second}}) {
        const Screenshot screen = tavro.picture(file);
        for (int line = firstLine; line <= lastLine; ++line) {
            const std::optional<int> expected =
                blanked(line) ? std::nullopt
                              : std::optional(indexOfRow(shot.drawsMosaic ? firstLineOfBlock(line) : line));
            ASSERT_EQ(indexShown(screen.at(x, firstRow + line - 1)), expected)
                << "mode " << screenMode << ", " << shot.renderer << ", line " << line;
        }
    }
}

TEST(VideoScreen, ShowsMosaicBlocksFromTheFirstLineAndBlanksInBlackIn256Colours) {
    expectPictures("1", 17, 250, {"deferred", true}, {"scanline", true});
}

TEST(VideoScreen, ShowsMosaicBlocksFromTheFirstLineAndBlanksInBlackIn65536Colours) {
    expectPictures("3", 8, 32 + 250, {"scanline", true}, {"deferred, which has no mosaic in 16 bits", false});
}

// video/sprite_limits: the columns that a line fetches, worked by hand in the cartridge's notes, in each renderer and
// depth.
TEST(VideoScreen, ShowsOnlyTheSpriteColumnsThatALineFetches) {
    for (const auto& [screenMode, firstRow, left] : {std::tuple{"1", 17, 0}, std::tuple{"3", 8, 32}}) {
        Headless tavro;
        tavro.addCartridge("video/sprite_limits");
        tavro.play("wait 30\nscreen first.png\ntap 8\nwait 10\nscreen second.png", {"-v", screenMode, "game.smc"});
        for (const char* file : {"first.png", "second.png"}) {
            const Screenshot screen = tavro.picture(file);
            for (const auto& [line, firstX, lastX, channel] :
                 {std::tuple{40, 15, 46, 16}, std::tuple{55, 15, 46, 16}, std::tuple{120, 14, 253, 8},
                  std::tuple{135, 14, 253, 8}})
                for (int x = 0; x < 256; ++x) {
                    const u32 pixel = screen.at(left + x, firstRow + line - 1);
                    ASSERT_EQ((pixel >> channel & 0xFF) > 0x80, x >= firstX && x <= lastX)
                        << "mode " << screenMode << ", " << file << ", line " << line << ", x " << x;
                }
        }
    }
}

// video/extbg_blank: lines 1 to 60 blanked at full brightness over a red backdrop, then EXTBG's high-priority colour 1
// (green) from BG2 alone, in each renderer and depth. The deferred renderer draws no EXTBG in 16 bits.
TEST(VideoScreen, BlanksLinesInBlackAndShowsExtbgFromBg2Alone) {
    const auto green = [](u32 pixel) { return (pixel >> 8 & 0xFF) > 0x80 && (pixel >> 16) < 0x40; };
    const auto red = [](u32 pixel) { return (pixel >> 16) > 0x80 && (pixel >> 8 & 0xFF) < 0x40; };
    for (const auto& [screenMode, firstRow, left] : {std::tuple{"1", 17, 0}, std::tuple{"3", 8, 32}}) {
        Headless tavro;
        tavro.addCartridge("video/extbg_blank");
        tavro.play("wait 30\nscreen first.png\ntap 8\nwait 10\nscreen second.png", {"-v", screenMode, "game.smc"});
        for (const char* file : {"first.png", "second.png"}) {
            const bool deferred16 = screenMode == std::string_view("3") && file == std::string_view("second.png");
            const Screenshot screen = tavro.picture(file);
            for (int line = firstLine; line <= lastLine; ++line)
                for (const int x : {0, 250, 255}) { // clear of the message that the 8 key shows
                    const u32 pixel = screen.at(left + x, firstRow + line - 1);
                    const bool expected = line <= 60 ? pixel == 0 : deferred16 ? red(pixel) : green(pixel);
                    ASSERT_TRUE(expected) << "mode " << screenMode << ", " << file << ", line " << line << ", x " << x
                                          << ": " << std::hex << pixel;
                }
        }
    }
}

} // namespace
} // namespace tavro::test
