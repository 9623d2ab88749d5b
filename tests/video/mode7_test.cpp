#include "base/shortcuts.h"
#include "video/mode7.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace tavro {
namespace {

using Line = std::array<u8, lineWidth>;

Line sampled(const Mode7Walk& walk, bool shortcut, Shortcut which = Shortcut::mode7PlaneSpan) {
    shortcutsOff[static_cast<std::size_t>(which)] = !shortcut;
    Line pixels{};
    sampleMode7Line(walk, pixels.data());
    shortcutsOff = {};
    return pixels;
}

// Walks that start or end at the plane's edges and at the ends of the 24 bits that count, go either way, or stand
// still; those of matrices and centres at their extremes, turned either way; and random ones. Their settings
// alternate between the two kinds of plane that does not repeat.
std::vector<Mode7Walk> testWalks(std::mt19937& random) {
    constexpr u32 starts[] = {0,        1,         0x3FFFF,  0x40000,  0x3FF00,    0x100,  0xFFFFFF,
                              0xFC0000, 0x1FFFFFF, 0x7FFFFF, 0x800000, 0xFFF00000, 0x20000};
    constexpr i32 steps[] = {0, 1, -1, 0x100, -0x100, 0x3FF, 0x400, -0x400, 0x401, 32767, -32768, 32768, 0x1234};
    std::vector<Mode7Walk> walks;
    for (const u8 settings : {M7sel::screenOver, u8{M7sel::screenOver | M7sel::fillWithTileZero}})
        for (const u32 x : starts)
            for (const i32 stepX : steps)
                for (const u32 y : {u32{0}, u32{0x3FFFF}, u32{0x40000}, x, ~x})
                    for (const i32 stepY : {0, -stepX, stepX / 3, 0x100})
                        walks.push_back({x, y, static_cast<u32>(stepX), static_cast<u32>(stepY), settings});
    constexpr i16 elements[] = {-32768, 32767, -1, 0, 0x100};
    constexpr i16 centres[] = {-4096, 4095, 0x1FFF, 0};
    for (const i16 a : elements)
        for (const i16 b : elements)
            for (const i16 c : {i16{-32768}, i16{32767}, i16{0}})
                for (const i16 centre : centres)
                    for (const u8 flips : {u8{0}, M7sel::flipX, u8{M7sel::flipX | M7sel::flipY}}) {
                        const Mode7Matrix matrix{a, b, c, a, centre, static_cast<i16>(-centre)};
                        const u8 settings = static_cast<u8>(flips | (a & 1 ? M7sel::screenOver : 0));
                        const u16 v = static_cast<u16>(mode7LineValue(walks.size() % 240, settings) + centre);
                        walks.push_back(startMode7Walk(matrix, settings, v, static_cast<u16>(-centre)));
                    }
    for (unsigned n = 0; n < 20000; ++n) {
        const auto step = [&] { return static_cast<u32>(static_cast<i32>(random() % 65537) - 32768); };
        walks.push_back({static_cast<u32>(random()), static_cast<u32>(random()), step(), step(),
                         static_cast<u8>(n % 2 ? M7sel::screenOver : M7sel::screenOver | M7sel::fillWithTileZero)});
    }
    return walks;
}

void fillVramAtRandom(std::mt19937& random) {
    for (u8& byte : vram)
        byte = static_cast<u8>(random());
}

// Finding where a line meets the plane at once must give the pixels that testing each pixel gives.
TEST(Mode7, TheSpanOnThePlaneIsThePixelsOnIt) {
    std::mt19937 random(7);
    fillVramAtRandom(random);
    const std::vector<Mode7Walk> walks = testWalks(random);

    unsigned partly = 0;
    for (const Mode7Walk& walk : walks) {
        const Line plain = sampled(walk, false);
        ASSERT_EQ(sampled(walk, true), plain)
            << std::hex << walk.x << ' ' << walk.y << ' ' << walk.stepX << ' ' << walk.stepY;
        Mode7Walk repeating = walk;
        repeating.settings = 0;
        partly += sampled(repeating, true) != plain;
    }
    EXPECT_GT(partly, walks.size() / 2); // most walks leave the plane somewhere
}

// Pixel i of a walk shows the plane at (x + i * stepX, y + i * stepY), worked out here pixel by pixel: its map entry
// and its tile's byte, tile 0 or nothing off a plane that does not repeat.
u8 pixelOfWalk(const Mode7Walk& walk, unsigned i) {
    const u32 x = walk.x + i * walk.stepX;
    const u32 y = walk.y + i * walk.stepY;
    const bool offPlane = (x >> 16 & 0xFF) > 3 || (y >> 16 & 0xFF) > 3;
    const unsigned planeX = x >> 8 & 1023;
    const unsigned planeY = y >> 8 & 1023;
    const bool around = walk.settings & M7sel::screenOver && offPlane;
    if (around && !(walk.settings & M7sel::fillWithTileZero))
        return 0;
    const unsigned tile = around ? 0 : vram[planeY / 8 * 256 + planeX / 8 * 2];
    return vram[tile * 128 + planeY % 8 * 16 + planeX % 8 * 2 + 1];
}

// Where pixel i lies on the plane, counted in tiles row by row.
unsigned tileOfPixel(const Mode7Walk& walk, unsigned i) {
    const u32 x = walk.x + i * walk.stepX;
    const u32 y = walk.y + i * walk.stepY;
    return (y >> 11 & 127) * 128 + (x >> 11 & 127);
}

TEST(Mode7, EachPixelShowsThePlaneUnderItsPosition) {
    std::mt19937 random(11);
    fillVramAtRandom(random);
    for (Mode7Walk walk : testWalks(random)) {
        for (const u8 settings : {u8{0}, M7sel::fillWithTileZero, walk.settings}) {
            walk.settings = settings;
            Line expected;
            for (unsigned i = 0; i < lineWidth; ++i)
                expected[i] = pixelOfWalk(walk, i);
            ASSERT_EQ(sampled(walk, true), expected) << std::hex << walk.x << ' ' << walk.y << ' ' << walk.stepX << ' '
                                                     << walk.stepY << ' ' << unsigned{settings};
            ASSERT_EQ(sampled(walk, false, Shortcut::mode7Groups), expected) << "pixel by pixel";
        }
    }
}

// How many tiles the eight pixels from `first` on lie in.
unsigned tilesOfEight(const Mode7Walk& walk, unsigned first) {
    std::array<unsigned, 8> tiles;
    for (unsigned i = 0; i < tiles.size(); ++i)
        tiles[i] = tileOfPixel(walk, first + i);
    std::sort(tiles.begin(), tiles.end());
    return static_cast<unsigned>(std::unique(tiles.begin(), tiles.end()) - tiles.begin());
}

// Eight pixels whose ends lie in one tile take its number once. Tile edges fall at every pixel of a group here, on
// each axis and either way, and so does the plane's edge, where a repeating plane starts again; and at corners, where
// an edge down the plane falls three pixels after one across it, so that eight pixels meet three tiles. Neighbouring
// tiles differ, and so do the pixels of a tile. The steps run from a quarter of a plane pixel to the largest, whose
// seven steps take a pixel 112 tiles on.
TEST(Mode7, EachPixelOfAGroupAcrossATileEdgeShowsItsOwnTile) {
    std::mt19937 random(19);
    fillVramAtRandom(random);
    for (unsigned entry = 0; entry < 0x8000; entry += 2)
        vram[entry] = static_cast<u8>(entry / 2 * 3 + entry / 256);

    unsigned inOneTile = 0;
    unsigned acrossAnEdge = 0;
    unsigned atACorner = 0;
    for (const i32 step : {0x40, -0x40, 0xC0, 0x100, -0x100, 0x280, 0x7FFF, -0x8000, 0x8000}) {
        for (const u32 edge : {u32{0x800 * 37}, u32{0x40000}, u32{0x800 * 100 + 0x1000000}}) {
            for (unsigned pixel = 0; pixel < 16; ++pixel) {
                for (const u32 nudge : {u32{0}, ~u32{0}}) {
                    const u32 atEdge = edge - pixel * static_cast<u32>(step) + nudge;
                    const u32 atLaterEdge = edge - (pixel + 3) % 16 * static_cast<u32>(step) + nudge;
                    const u32 elsewhere = 0x800 * 9 + 0x380;
                    const u32 stepAlong = static_cast<u32>(step);
                    const u32 stepAside = static_cast<u32>(step / 5);
                    const Mode7Walk walks[] = {
                        {atEdge, elsewhere, stepAlong, stepAside, 0},  // across
                        {elsewhere, atEdge, stepAside, stepAlong, 0},  // down
                        {atEdge, atLaterEdge, stepAlong, stepAlong, 0} // a corner
                    };
                    for (const Mode7Walk& walk : walks) {
                        Line expected;
                        for (unsigned i = 0; i < lineWidth; ++i)
                            expected[i] = pixelOfWalk(walk, i);
                        ASSERT_EQ(sampled(walk, true), expected)
                            << std::hex << walk.x << ' ' << walk.y << ' ' << walk.stepX << ' ' << walk.stepY;
                        for (unsigned first = 0; first < lineWidth; first += 8) {
                            ++(tileOfPixel(walk, first) == tileOfPixel(walk, first + 7) ? inOneTile : acrossAnEdge);
                            atACorner += tilesOfEight(walk, first) == 3;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(inOneTile, 10000u);
    EXPECT_GT(acrossAnEdge, 10000u);
    EXPECT_GT(atACorner, 5000u);
}

} // namespace
} // namespace tavro
