// The scanline renderer against the per-pixel model, over seeded random scenes.
#include "core/game_quirks.h"
#include "core/scheduler/scheduler.h"
#include "video/frame_buffer.h"
#include "video/output_format.h"
#include "video/scanline/model.h"
#include "video/scene.h"
#include "video/video.h"

#include <gtest/gtest.h>
#include <set>

namespace tavro::test {
namespace {

// Runs the same kinds of scene in both output depths: the parameter is true for 16-bit host
// colours and false for 8-bit palette indices. The frame tests hand renderFrame a hook that runs
// once a line is drawn, and compareLine then asks the model for that line while the registers
// still stand as drawing left them.
class ScanlineModel : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { outputFormat.sixteenBitOutput = GetParam(); }

    // A fatal assertion leaves only this function, not renderFrame, so the hook goes on being
    // called. The early return keeps one wrong pixel from being reported again for later lines.
    void compareLine(unsigned line) {
        if (HasFailure())
            return;
        const ModelLine expected = modelLine(line);
        for (unsigned x = 0; x < expected.size(); ++x) {
            const u16 drawn = GetParam() ? frameLine16(line)[x] : frameLine8(line)[x];
            ASSERT_EQ(drawn, expected[x]) << "mode " << +io.bgMode << ", line " << line << ", x " << x;
            coloursSeen.insert(drawn);
        }
    }

    // Two empty pictures would also match, so the cold-cache test asks for more than 50 distinct
    // values here.
    std::set<u16> coloursSeen;
};

TEST_P(ScanlineModel, EveryModeMatchesFromColdCaches) {
    for (unsigned seed = 0; seed < 24; ++seed) {
        SCOPED_TRACE(seed);
        RandomScene(seed).build(seed % 8);
        frameParity = seed / 8 % 2;
        coloursSeen.clear();
        renderFrame({}, [&](unsigned line) {
            if (line % 3 == seed / 8)
                compareLine(line);
        });
        EXPECT_GT(coloursSeen.size(), 50u);
    }
}

TEST_P(ScanlineModel, MatchesWithEveryRegisterChangedOnEveryLine) {
    for (unsigned seed = 100; seed < (GetParam() ? 130 : 112); ++seed) {
        SCOPED_TRACE(seed);
        RandomScene scene(seed);
        scene.build(1);
        const auto change = [&](unsigned line) {
            scene.everyRegister();
            // A background may take over the sprites' mask of an earlier line; that has a test of its own.
            io.subWindowLayers |= io.mainWindowLayers & LayerBit::obj ? 0 : LayerBit::obj;
            frameParity = scene.oneIn(2);
            quirks.altColourMathPath = scene.oneIn(4);
            videoSwitches = {static_cast<u8>(line > 1 && scene.oneIn(4) ? scene.below(32) : 0), scene.oneIn(10),
                             scene.oneIn(10)};
            setColour(scene.below(256), scene.below(0x8000));
        };
        renderFrame(change, [&](unsigned line) { compareLine(line); });
    }
}

// As a damaged save state could leave them. The sanitizers are the judge of the reads.
TEST_P(ScanlineModel, WildAddressesAndLinesStayInsideTheirBuffers) {
    RandomScene scene(7);
    scene.build(1);
    frameBuffer.fill(0xABAB);
    for (unsigned round = 0; round < 4000; ++round) {
        scene.everyRegister();
        // Half of the values lie from 0xF700 to 0xFFFF, where adding a map or tile offset soon
        // passes 64 KiB.
        const auto wild = [&] { return scene.oneIn(2) ? 0xFFFF - scene.below(0x900) : scene.below(0x10000); };
        for (unsigned bg = 0; bg < backgroundCount; ++bg) {
            io.bgCharBase[bg] = wild();
            for (auto& quadrant : io.bgMapQuadrantBase)
                quadrant[bg] = wild();
        }
        io.objNameBase = wild();
        io.objNameSelectBase = wild();
        io.objLargeTileCount = wild();
        io.lastVisibleLine = wild();
        scheduler.currentScanline = scene.oneIn(8) ? wild() : scene.below(320);
        if (round % 16 == 0)
            scene.oneIn(2) ? beginDrawnFrame() : rebuildSpritesMidFrame();
        renderScanline();
    }
    // The buffer counts 16-bit words and an index takes one byte, so 8-bit output fills half as
    // many words. The filler behind them must survive.
    const unsigned pictureWords = framePlaneLines * framePitch / (GetParam() ? 1 : 2);
    EXPECT_TRUE(std::all_of(frameBuffer.begin() + pictureWords, frameBuffer.end(), [](u16 w) { return w == 0xABAB; }));
}

INSTANTIATE_TEST_SUITE_P(Depths, ScanlineModel, testing::Bool(),
                         [](const auto& info) { return info.param ? "Bits16" : "Bits8"; });

} // namespace
} // namespace tavro::test
