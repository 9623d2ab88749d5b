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
