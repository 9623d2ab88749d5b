#include "base/shortcuts.h"
#include "video/sprite_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace tavro {
namespace {

constexpr unsigned tilesUsed = 64;

// Rows of every kind: mostly some pixels transparent, some wholly transparent and some wholly opaque. The mirrored
// half of the cache holds each row reversed, as a flipped sprite reads it.
void fillTiles(std::mt19937& random) {
    auto& cache = tileCache<TileDepth::bpp4>;
    for (unsigned row = 0; row < tilesUsed * 8; ++row) {
        const unsigned kind = random() % 6;
        for (unsigned x = 0; x < 8; ++x) {
            const u8 colour = static_cast<u8>(1 + random() % 15);
            const bool opaque = kind == 0 ? false : kind == 1 ? true : random() % 2;
            cache.pixels[row * 8 + x] = opaque ? colour : 0;
            cache.pixels[cache.mirroredOffset + row * 8 + 7 - x] = opaque ? colour : 0;
        }
    }
}

// A line of sprites, front to back, cut into columns as the lists hold them: a sprite's columns eight pixels apart,
// its neighbour often right after it, and priorities that differ between sprites and now and then within one.
std::vector<SpriteLineEntry> randomLine(std::mt19937& random) {
    std::vector<SpriteLineEntry> entries;
    const bool onePriority = random() % 4 == 0;
    const u8 linePriority = static_cast<u8>(random() % objPriorityCount);
    int next = -7;
    while (entries.size() < maxSpriteColumnsPerLine && random() % 12 != 0) {
        const unsigned placing = random() % 8;
        int x = placing == 0   ? static_cast<int>(random() % 8) - 7
                : placing == 1 ? static_cast<int>(random() % 8) + 248
                : placing < 5  ? next
                               : static_cast<int>(random() % 263) - 7;
        const unsigned columns = 1 + random() % 8;
        u8 priority = onePriority ? linePriority : static_cast<u8>(random() % objPriorityCount);
        const bool flipped = random() % 2;
        const u8 colourBase = static_cast<u8>(0x80 + 16 * (random() % 8));
        for (unsigned column = 0; column < columns && x <= 255 && entries.size() < maxSpriteColumnsPerLine;
             ++column, x += 8) {
            if (!onePriority && random() % 5 == 0)
                priority = static_cast<u8>(random() % objPriorityCount);
            const u32 row = (random() % tilesUsed) * 64 + random() % 8 * 8;
            entries.push_back({flipped ? tileCache<TileDepth::bpp4>.mirroredOffset + row : row, static_cast<i16>(x),
                               colourBase, priority});
        }
        next = x;
    }
    if (entries.empty())
        entries.push_back({0, static_cast<i16>(static_cast<int>(random() % 263) - 7), 0x80, linePriority});
    return entries;
}

// The console's rule, a pixel at a time: the first entry in the list that is opaque at a pixel shows there, in the
// layer of its priority, and no other entry does.
std::array<std::array<u8, 256>, objPriorityCount> modelLayers(const std::vector<SpriteLineEntry>& entries) {
    std::array<std::array<u8, 256>, objPriorityCount> layers{};
    for (int x = 0; x < 256; ++x)
        for (const SpriteLineEntry& entry : entries) {
            if (x < entry.x || x >= entry.x + 8)
                continue;
            const u8 colour = tileCache<TileDepth::bpp4>.pixels[entry.rowOffset + static_cast<unsigned>(x - entry.x)];
            if (colour != 0) {
                layers[entry.priority][static_cast<unsigned>(x)] = static_cast<u8>(entry.colourBase + colour);
                break;
            }
        }
    return layers;
}

// The test writes rows into the tile cache and lists straight; the tests after it in the process find them as they
// were, in step with VRAM and with the record of the last build.
struct PutBackTilesAndLists {
    decltype(tileCache<TileDepth::bpp4>.pixels) tiles = tileCache<TileDepth::bpp4>.pixels;
    decltype(spriteLineLists) lists = spriteLineLists;
    decltype(spriteLineCounts) counts = spriteLineCounts;
    decltype(spriteLinePriorities) priorities = spriteLinePriorities;

    ~PutBackTilesAndLists() {
        tileCache<TileDepth::bpp4>.pixels = tiles;
        spriteLineLists = lists;
        spriteLineCounts = counts;
        spriteLinePriorities = priorities;
        shortcutsOff = {};
    }
};

// Drawing two columns side by side as one must give what drawing each alone gives, on lines of one priority and of
// several, where the two halves of a pair differ in priority or in what is transparent, at both ends of the line.
TEST(SpriteLine, LayersHoldTheFirstOpaqueEntryAtEachPixelWithOrWithoutPairs) {
    const PutBackTilesAndLists putBack;
    std::mt19937 random(25);
    fillTiles(random);
    SpriteLine sprites;
    for (unsigned trial = 0; trial < 3000; ++trial) {
        const std::vector<SpriteLineEntry> entries = randomLine(random);
        const u8 line = static_cast<u8>(random());
        std::ranges::copy(entries, spriteLineLists[line].begin());
        spriteLineCounts[line] = static_cast<u8>(entries.size());
        spriteLinePriorities[line] = 0;
        for (const SpriteLineEntry& entry : entries)
            spriteLinePriorities[line] |= static_cast<u8>(1 << entry.priority);
        const auto expected = modelLayers(entries);

        for (const bool pairs : {true, false}) {
            shortcutsOff[static_cast<std::size_t>(Shortcut::spritePairs)] = !pairs;
            sprites.loadLineObjPriorities(line);
            for (unsigned priority = 0; priority < objPriorityCount; ++priority) {
                if (!sprites.hasPriority(priority))
                    continue;
                const IndexLine& layer = sprites.layer(priority);
                for (unsigned x = 0; x < 256; ++x)
                    if (layer[x] != expected[priority][x])
                        FAIL() << "trial " << trial << ", pairs " << pairs << ", priority " << priority << ", x " << x
                               << ": " << +layer[x] << " drawn, " << +expected[priority][x] << " expected";
            }
        }
    }
}

} // namespace
} // namespace tavro
