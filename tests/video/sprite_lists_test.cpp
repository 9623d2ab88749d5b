#include "base/shortcuts.h"
#include "core/io/io_state.h"
#include "core/scheduler/scheduler.h"
#include "video/scene.h"
#include "video/sprite_lists.h"
#include "video/video.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace tavro {
namespace {

using test::clearScene;
using test::setSprite;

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

// The lists as the console's rules give them. Each line takes its first 32 sprites in range in walk order, and of
// their columns on the screen it fetches 34: from the last sprite back to the first, each sprite's from the left.
// What it fetches is listed in walk order, each sprite's columns in sheet order, row by row.
struct ModelSprite {
    int x;
    unsigned top;   // the line of the sprite's first row, not wrapped
    int tiles;      // per side
    unsigned first; // cache tile
    u8 attributes;
};

ModelSprite modelSprite(unsigned n) {
    const auto side = [](u8 tiles) { return tiles == 1 ? 1 : tiles == 4 ? 2 : tiles == 16 ? 4 : 8; };
    const u8* entry = &io.oam[n * 4];
    const unsigned high = io.oam[512 + n / 4] >> n % 4 * 2 & 3;
    const int x = entry[0] + (high & 1) * 256 - ((high & 1) && entry[0] >= 0x80 ? 512 : 0);
    const bool second = entry[3] & 1;
    return {x, entry[1] + 1u, side(high & 2 ? io.objLargeTileCount : io.objSmallTileCount),
            static_cast<unsigned>((second ? io.objNameSelectBase : io.objNameBase) + 32 * (entry[2] + 256 * second)) %
                0x10000 / 32,
            entry[3]};
}

// A sprite's place on the screen for column c of its sheet.
int columnX(const ModelSprite& sprite, int c) {
    const bool flipX = sprite.attributes & 0x40;
    return sprite.x + 8 * (flipX ? sprite.tiles - 1 - c : c);
}

bool columnShown(int x) { return x > -8 && x < 256; }

std::vector<std::vector<SpriteLineEntry>> modelLists(u8 firstLine) {
    std::vector<std::vector<SpriteLineEntry>> lists(spriteListCount);
    for (unsigned line = firstLine; line < lowByte(io.lastVisibleLine); ++line) {
        // The sprites in range, with the rows of their sheets that the line shows.
        std::vector<std::pair<ModelSprite, int>> inRange;
        for (unsigned walked = 0; walked < 128 && inRange.size() < 32; ++walked) {
            const ModelSprite sprite = modelSprite((io.objPriorityRotationStart + walked) % 128);
            const int row = static_cast<u8>(line - sprite.top);
            bool shown = false;
            for (int c = 0; c < sprite.tiles; ++c)
                shown |= columnShown(columnX(sprite, c));
            if (row < 8 * sprite.tiles && shown)
                inRange.emplace_back(sprite, row);
        }
        // Each sprite's fetched columns, as screen positions, from the last sprite back.
        std::vector<std::vector<int>> fetched(inRange.size());
        int budget = 34;
        for (std::size_t i = inRange.size(); i-- > 0;)
            for (int x = inRange[i].first.x; x < inRange[i].first.x + 8 * inRange[i].first.tiles; x += 8)
                if (columnShown(x) && budget > 0) {
                    fetched[i].push_back(x);
                    --budget;
                }
        for (std::size_t i = 0; i < inRange.size(); ++i) {
            const auto& [sprite, spriteRow] = inRange[i];
            const bool flipY = sprite.attributes & 0x80;
            const int r = spriteRow / 8, k = spriteRow % 8;
            const int sheetRow = flipY ? sprite.tiles - 1 - r : r;
            for (int c = 0; c < sprite.tiles; ++c) {
                const int x = columnX(sprite, c);
                if (std::ranges::find(fetched[i], x) == fetched[i].end())
                    continue;
                const unsigned tile = (sprite.first + c + 16 * sheetRow) % 2048;
                const u32 offset = tile * 64 + (flipY ? 7 - k : k) * 8 + (sprite.attributes & 0x40 ? 2048 * 64 : 0);
                lists[line].push_back({offset, static_cast<i16>(x),
                                       static_cast<u8>(0x80 + (sprite.attributes & 0x0E) * 8),
                                       static_cast<u8>(sprite.attributes >> 4 & 3)});
            }
        }
    }
    return lists;
}

// STAT77's flags by the same model, over lines `firstLine` to `lastLine`.
SpriteLineOverflow modelOverflow(unsigned lastLine, unsigned firstLine = 1) {
    SpriteLineOverflow overflow;
    for (unsigned line = firstLine; line <= lastLine && line < lowByte(io.lastVisibleLine); ++line) {
        int sprites = 0, columns = 0;
        for (unsigned n = 0; n < 128; ++n) {
            const ModelSprite sprite = modelSprite((io.objPriorityRotationStart + n) % 128);
            int shown = 0;
            for (int c = 0; c < sprite.tiles; ++c)
                shown += columnShown(columnX(sprite, c));
            if (static_cast<u8>(line - sprite.top) < 8 * sprite.tiles && shown && ++sprites <= 32)
                columns += shown;
        }
        overflow.rangeOver |= sprites > 32;
        overflow.timeOver |= columns > 34;
    }
    return overflow;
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
        // Some frames crowd no line past 32 sprites, but still have lines of too many columns.
        if (trial % 3 == 0)
            for (unsigned n = 0; n < 128; ++n)
                if (random() % 4 != 0)
                    io.oam[n * 4 + 1] = 240;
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
        const unsigned lastLine = random() % 260;
        ASSERT_EQ(spriteLineOverflow(static_cast<u8>(std::min(lastLine, 255u))), modelOverflow(lastLine))
            << "trial " << trial;
        // As STAT77 counts them, from the line after the last that it counted.
        const u8 overflowFrom = static_cast<u8>(1 + trial * 37 % 240);
        ASSERT_EQ(spriteLineOverflow(static_cast<u8>(std::min(lastLine, 255u)), overflowFrom),
                  modelOverflow(lastLine, overflowFrom))
            << "trial " << trial << ", from line " << unsigned{overflowFrom};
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

struct Placed {
    unsigned number;
    int x;
    bool large = false;
    u8 attributes = 0;
};

// `count` sprites from `first` on, `step` pixels apart.
std::vector<Placed> spriteRow(unsigned first, unsigned count, int x, int step, bool large) {
    std::vector<Placed> sprites;
    for (unsigned i = 0; i < count; ++i)
        sprites.push_back({first + i, x + step * static_cast<int>(i), large});
    return sprites;
}

// The columns of `count` sprites `width` pixels wide, `step` pixels apart.
std::vector<int> columnsOf(unsigned count, int x, int step, int width) {
    std::vector<int> columns;
    for (unsigned i = 0; i < count; ++i)
        for (int c = 0; c < width; c += 8)
            columns.push_back(x + step * static_cast<int>(i) + c);
    return columns;
}

template <class T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Worked by hand from the console's rule, on line 20 (sprites with Y = 19). Sprites are 8x8 or, large, 16x16 unless
// a case says otherwise; the others are parked below the picture. The columns are listed as the line holds them:
// front to back, each sprite's in the order of its sheet.
TEST(SpriteLists, ALineTakesItsFirst32SpritesAndFetches34ColumnsFromTheLastBack) {
    const struct Case {
        const char* name;
        std::vector<Placed> sprites;
        std::vector<int> columns;
        SpriteLineOverflow overflow;
        u8 rotation = 0;
        u8 largeTiles = 4;
    } cases[] = {
        // 128 sprites of 16x16 at x = 0, 1, ... 127: sprites 0-31 are in range, and their 64 columns are fetched from
        // sprite 31 back, 34 of them: sprites 15-31, which cover x = 15 to 46.
        {"the 128 sprites", spriteRow(0, 128, 0, 1, true), columnsOf(17, 15, 1, 16), {true, true}},
        {"exactly 32 sprites", spriteRow(0, 32, 0, 8, false), columnsOf(32, 0, 8, 8), {}},
        {"33 sprites: the last is out", spriteRow(0, 33, 0, 7, false), columnsOf(32, 0, 7, 8), {true, false}},
        {"exactly 34 columns", spriteRow(0, 17, 0, 10, true), columnsOf(17, 0, 10, 16), {}},
        {"36 columns: the first sprite loses both",
         spriteRow(0, 18, 0, 10, true),
         columnsOf(17, 10, 10, 16),
         {false, true}},
        // 4 + 31 columns: the sprite at which the fetch runs out keeps its three on the left.
        {"a sprite cut in two",
         std::vector<Placed>{{0, 0, true}} + spriteRow(1, 31, 40, 6, false),
         std::vector{0, 8, 16} + columnsOf(31, 40, 6, 8),
         {false, true},
         0,
         16},
        // A column wholly off the screen is not counted: these make 30 + 1 + 1 + 0 + 2 columns.
        {"sprites partly off the screen",
         spriteRow(0, 15, 100, 4, true) +
             std::vector<Placed>{{15, -8, true}, {16, 248, true}, {17, -16, true}, {18, -4, true}},
         columnsOf(15, 100, 4, 16) + std::vector{0, 248, -4, 4},
         {}},
        {"sprites wholly off the screen are out of range",
         spriteRow(0, 40, -64, 0, true) + spriteRow(40, 17, 0, 10, true),
         columnsOf(17, 0, 10, 16),
         {}},
        {"the rotation's first sprite leads",
         spriteRow(0, 40, 0, 6, false),
         columnsOf(32, 48, 6, 8),
         {true, false},
         0x88},
        // Five of 64x64: 40 columns, so the first keeps its two on the left; flipped, those are its last two.
        {"large sprites",
         std::vector<Placed>{{0, 0, true, 0x40}} + spriteRow(1, 4, 10, 20, true),
         std::vector{8, 0} + columnsOf(4, 10, 20, 64),
         {false, true},
         0,
         64},
    };
    for (const Case& test : cases) {
        clearScene();
        io.objLargeTileCount = test.largeTiles;
        io.objPriorityRotationStart = test.rotation;
        for (unsigned n = 0; n < 128; ++n)
            setSprite(n, 0, 240, 0, 0);
        for (const Placed& sprite : test.sprites)
            setSprite(sprite.number, sprite.x, 19, 0, sprite.attributes, sprite.large);
        clearSpriteLineLists(0);
        buildSpriteLineLists(1);
        std::vector<int> columns;
        for (const SpriteLineEntry& entry : spritesOfLine(20))
            columns.push_back(entry.x);

        EXPECT_EQ(columns, test.columns) << test.name;
        EXPECT_EQ(spriteLineOverflow(19), SpriteLineOverflow{}) << test.name << ": line 20 is not passed yet";
        EXPECT_EQ(spriteLineOverflow(20), test.overflow) << test.name;
        EXPECT_EQ(spriteLineOverflow(255), test.overflow) << test.name;
    }
    clearScene();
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
