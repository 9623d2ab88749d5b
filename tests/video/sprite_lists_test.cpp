#include "base/shortcuts.h"
#include "core/io/io_state.h"
#include "core/scheduler/scheduler.h"
#include "video/sprite_lists.h"
#include "video/video.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace tavro {
namespace {

// What the renderers read of the lists.
struct Lists {
    std::vector<u8> counts, priorities;
    std::vector<std::tuple<u32, i16, u8, u8>> entries;

    bool operator==(const Lists&) const = default;
};

Lists currentLists() {
    Lists lists{{spriteLineCounts.begin(), spriteLineCounts.end()},
                {spriteLinePriorities.begin(), spriteLinePriorities.end()},
                {}};
    for (unsigned line = 0; line < spriteListCount; ++line)
        for (const SpriteLineEntry& entry : spritesOfLine(line))
            lists.entries.emplace_back(entry.rowOffset, entry.x, entry.colourBase, entry.priority);
    return lists;
}

using Change = std::function<void(std::mt19937&)>;

// Each thing that the lists are built from, changed alone; and changes that leave them as they were.
const std::vector<std::pair<const char*, Change>> changes{
    {"nothing", [](std::mt19937&) {}},
    {"OAM with the same bytes", [](std::mt19937&) { io.oam = std::array(io.oam); }},
    {"a sprite's X", [](std::mt19937& r) { io.oam[r() % 128 * 4] ^= 1 << r() % 8; }},
    {"a sprite's Y", [](std::mt19937& r) { io.oam[r() % 128 * 4 + 1] ^= 1 << r() % 8; }},
    {"a sprite's tile", [](std::mt19937& r) { io.oam[r() % 128 * 4 + 2] ^= 1 << r() % 8; }},
    {"a sprite's attributes", [](std::mt19937& r) { io.oam[r() % 128 * 4 + 3] ^= 1 << r() % 8; }},
    {"a ninth X bit or a size", [](std::mt19937& r) { io.oam[512 + r() % 32] ^= 1 << r() % 8; }},
    {"the name base", [](std::mt19937& r) { io.objNameBase = r() % 4 * 0x4000; }},
    {"the second table", [](std::mt19937& r) { io.objNameSelectBase = r() % 4 * 0x2000 + 0x1000; }},
    {"the small size",
     [](std::mt19937& r) {
         io.objSmallTileCount = std::array{1, 4, 16}[r() % 3];
     }},
    {"the large size",
     [](std::mt19937& r) {
         io.objLargeTileCount = std::array{4, 16, 64}[r() % 3];
     }},
    {"the first sprite", [](std::mt19937& r) { io.objPriorityRotationStart = r() % 128; }},
    {"the last line", [](std::mt19937&) { io.lastVisibleLine ^= normalLastLine ^ overscanLastLine; }},
};

// Runs steps of frames and rebuilds within them, each after one change, and returns the lists after each step.
std::vector<Lists> run(bool shortcut, unsigned seed) {
    shortcutsOff[static_cast<std::size_t>(Shortcut::sameSpriteLists)] = !shortcut;
    std::mt19937 random(seed);
    io = {};
    for (u8& byte : io.oam)
        byte = static_cast<u8>(random());
    scheduler.skipFrameFlag = false;
    videoSwitches.layerDisableMask = 0;
    scheduler.currentScanline = 1;
    beginDrawnFrame();

    std::vector<Lists> seen;
    for (unsigned step = 0; step < 400; ++step) {
        changes[random() % changes.size()].second(random);
        if (random() % 3 == 0) {
            scheduler.currentScanline = 1;
            beginDrawnFrame();
        } else {
            scheduler.currentScanline = static_cast<u16>(1 + random() % 230);
            rebuildSpritesMidFrame();
        }
        seen.push_back(currentLists());
    }
    shortcutsOff = {};
    return seen;
}

// Keeping the lists must give what building them gives, whatever was changed alone, in a frame or between frames.
TEST(SpriteLists, KeptListsAreTheListsThatABuildGives) {
    for (unsigned seed = 0; seed < 20; ++seed) {
        const auto plain = run(false, seed);
        const auto kept = run(true, seed);
        ASSERT_EQ(kept.size(), plain.size());
        for (std::size_t step = 0; step < plain.size(); ++step)
            ASSERT_EQ(kept[step], plain[step]) << "seed " << seed << ", step " << step;
    }
}

// The lists as the console's rules give them, row by row: sprites in walk order, each in sheet order, tile by tile.
std::vector<std::vector<SpriteLineEntry>> modelLists(u8 firstLine) {
    std::vector<std::vector<SpriteLineEntry>> lists(spriteListCount);
    const auto side = [](u8 tiles) { return tiles == 1 ? 1 : tiles == 4 ? 2 : tiles == 16 ? 4 : 8; };
    for (unsigned walked = 0; walked < 128; ++walked) {
        const unsigned n = (io.objPriorityRotationStart + walked) % 128;
        const u8* entry = &io.oam[n * 4];
        const unsigned high = io.oam[512 + n / 4] >> n % 4 * 2 & 3;
        const int x = entry[0] + (high & 1) * 256 - ((high & 1) && entry[0] >= 0x80 ? 512 : 0);
        const int tiles = side(high & 2 ? io.objLargeTileCount : io.objSmallTileCount);
        const bool second = entry[3] & 1, flipX = entry[3] & 0x40, flipY = entry[3] & 0x80;
        const unsigned first =
            ((second ? io.objNameSelectBase : io.objNameBase) + 32 * (entry[2] + 256 * second)) % 0x10000 / 32;
        for (int r = 0; r < tiles; ++r)
            for (int c = 0; c < tiles; ++c) {
                const int column = x + 8 * (flipX ? tiles - 1 - c : c);
                if (column <= -8 || column >= 256)
                    continue;
                const unsigned tile = (first + c + 16 * r) % 2048;
                for (int k = 0; k < 8; ++k) {
                    const u8 line = static_cast<u8>(entry[1] + 1 + 8 * (flipY ? tiles - 1 - r : r) + k);
                    if (line >= lowByte(io.lastVisibleLine) || line < firstLine || lists[line].size() == 38)
                        continue;
                    const u32 offset = tile * 64 + (flipY ? 7 - k : k) * 8 + (flipX ? 2048 * 64 : 0);
                    lists[line].push_back({offset, static_cast<i16>(column),
                                           static_cast<u8>(0x80 + (entry[3] & 0x0E) * 8),
                                           static_cast<u8>(entry[3] >> 4 & 3)});
                }
            }
    }
    return lists;
}

// Sprites of every size and place, some parked below the picture or wrapping to its top, built from the top or
// from a line within the frame.
TEST(SpriteLists, HoldEveryShownRowOfEverySpriteInWalkOrder) {
    std::mt19937 random(7);
    for (unsigned trial = 0; trial < 200; ++trial) {
        for (u8& byte : io.oam)
            byte = static_cast<u8>(random());
        for (unsigned n = 0; n < 128; n += 1 + random() % 4)
            io.oam[n * 4 + 1] = static_cast<u8>(std::array{240, 224, 200, 255, 180}[random() % 5] + random() % 8);
        io.objNameBase = static_cast<u16>(random() % 8 * 0x2000);
        io.objNameSelectBase = static_cast<u16>(io.objNameBase + (1 + random() % 4) * 0x1000);
        io.objSmallTileCount = std::array<u8, 3>{1, 4, 16}[random() % 3];
        io.objLargeTileCount = std::array<u8, 3>{4, 16, 64}[random() % 3];
        io.objPriorityRotationStart = static_cast<u8>(random() % 128);
        io.lastVisibleLine = random() % 2 ? normalLastLine : overscanLastLine;
        const u8 firstLine = random() % 2 ? 1 : static_cast<u8>(1 + random() % 230);

        clearSpriteLineLists(0);
        buildSpriteLineLists(firstLine);
        const auto model = modelLists(firstLine);
        for (unsigned line = 0; line < spriteListCount; ++line) {
            const auto built = spritesOfLine(static_cast<u8>(line));
            ASSERT_EQ(built.size(), model[line].size()) << "trial " << trial << ", line " << line;
            u8 priorities = 0;
            for (std::size_t i = 0; i < built.size(); ++i) {
                const SpriteLineEntry &got = built[i], &want = model[line][i];
                ASSERT_EQ(std::tie(got.rowOffset, got.x, got.colourBase, got.priority),
                          std::tie(want.rowOffset, want.x, want.colourBase, want.priority))
                    << "trial " << trial << ", line " << line << ", entry " << i;
                priorities |= 1 << want.priority;
            }
            ASSERT_EQ(spriteLinePriorities[line], priorities) << "trial " << trial << ", line " << line;
        }
    }
    io = {};
    clearSpriteLineLists(0);
}

// A tile written after it was decoded is decoded again, wherever it lies in a sprite of any size, also where the
// sprite's tiles run on from the last tile of the cache to the first.
TEST(SpriteLists, PredecodingTakesUpEveryWrittenTileOfASprite) {
    for (const u8 tiles : {1, 4, 16, 64}) {
        for (const u8 first : {0x10, 0x7C}) {
            io = {};
            vram.fill(0);
            io.objNameBase = 0xF000; // tile 0x780, so that tile 0x7C of the table is cache tile 0x7FC
            io.objSmallTileCount = tiles;
            for (unsigned n = 0; n < 128; ++n) {
                io.oam[n * 4 + 1] = n == 0 ? 10 : 240;
                io.oam[n * 4 + 2] = n == 0 ? first : 0;
            }
            markAllTilesDirty();
            predecodeSpriteTiles(1);

            const unsigned side = tiles == 1 ? 1 : tiles == 4 ? 2 : tiles == 16 ? 4 : 8;
            for (unsigned row = 0; row < side; ++row)
                for (unsigned column = 0; column < side; ++column) {
                    const unsigned tile = (0x780 + first + column + 16 * row) % 2048;
                    for (const u8 plane : {0x80, 0x00}) {
                        vram[tile * 32] = plane; // the top row's leftmost pixel: colour 1, then 0 again
                        markTileDirty(static_cast<u16>(tile * 32));
                        predecodeSpriteTiles(1);
                        ASSERT_EQ(tileCache<TileDepth::bpp4>.pixels[tile * 64], plane ? 1 : 0)
                            << int{tiles} << " tiles from " << int{first} << ", column " << column << ", row " << row;
                    }
                }
        }
    }
    io = {};
    vram.fill(0);
    markAllTilesDirty();
}

// The lists must not be kept when sprites are switched off, or when what was switched off comes back.
TEST(SpriteLists, TheSpriteHotKeyEmptiesTheListsAndBringsThemBack) {
    for (u8& byte : io.oam)
        byte = 0x14;
    scheduler.currentScanline = 1;
    beginDrawnFrame();
    ASSERT_NE(spriteLineCounts[0x18], 0);

    videoSwitches.layerDisableMask = LayerBit::obj;
    beginDrawnFrame();
    EXPECT_EQ(spriteLineCounts[0x18], 0);

    videoSwitches.layerDisableMask = 0;
    beginDrawnFrame();
    EXPECT_NE(spriteLineCounts[0x18], 0);
}

} // namespace
} // namespace tavro
