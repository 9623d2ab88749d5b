/*
 * Checks what a reset clears, what it leaves alone and what it chooses by cartridge. The tests
 * disturb a running machine or insert an image with a chosen title, reset it, and read the
 * emulator's globals directly. Those globals are shared, so the steps within a test depend on
 * their order.
 */
#include "core/reset.h"

#include "core/cartridge.h"
#include "core/cpu/cpu.h"
#include "core/game_quirks.h"
#include "core/io/io_state.h"
#include "core/scheduler/scheduler.h"
#include "settings/gui_settings.h"
#include "sound/mixer/brr.h"
#include "sound/spc/sound_cpu.h"
#include "support/running_machine.h"
#include "video/tile_cache.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tavro::test {
namespace {

Bytes titled(std::string_view title, std::size_t size = 0x8000) {
    Bytes image = idleImage(size);
    std::ranges::copy(title, &image[loRomHeader]);
    return image;
}

TEST(Reset, ClearsVramAndTheRegistersThatCouldDisturbAStartButNoOthers) {
    RunningMachine machine;
    // 0xA7 marks the registers checked below: 0x2100 gets forced blank with brightness 7, and
    // 0x2105 gets mode 7, the one value that has to survive.
    for (const u16 address : {0x2100, 0x2105, 0x2118, 0x2132, 0x2133, 0x4200, 0x4209})
        writeRegister(address, {0xA7});
    resetMachine();
    EXPECT_EQ(vram[0], 0);
    EXPECT_EQ(std::tuple(io.screenBrightness, io.forcedBlank, io.fixedColour.red, io.lastVisibleLine),
              std::tuple(0, false, 0, 224));
    EXPECT_EQ(std::tuple(io.nmiTimerEnable, io.vTimerLine), std::tuple(0, 0));
    EXPECT_EQ(io.bgMode, 7);
}

// Each cache must be forgotten with the memory that it copies, or the old game's tiles and samples live on.
TEST(Reset, ForgetsTheTilesAndSamplesDecodedFromTheMemoriesItClears) {
    RunningMachine machine;
    TileCache<TileDepth::bpp2>& tiles = tileCache<TileDepth::bpp2>;
    std::fill_n(vram.begin(), vramBytesPerTile(TileDepth::bpp2), 0xFF); // tile 0 in colour 3 throughout
    markAllTilesDirty();
    // Decoding now leaves the cached tile up to date, so the later refresh sees the cleared VRAM
    // only if the reset has marked the tile dirty again.
    tiles.refresh(0);
    ASSERT_EQ(tiles.row(0, 7), 0x0303030303030303u);
    resetMachine();
    tiles.refresh(0);
    EXPECT_EQ(tiles.row(0, 7), 0u) << "VRAM is clear, and so is the tile";

    // A block of sixteen samples of 1, shifted up by 12 and unfiltered.
    guiSettings.soundBuffered = true;
    constexpr u16 address = 0x3000;
    const Bytes block = {0xC0, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
    const auto decode = [&] {
        std::ranges::copy(block, &soundCpuRam[address]);
        Voice voice{};
        fetchBlockSamples(voice, address);
        const auto samples = currentBlockSamples(voice);
        return std::vector<i16>(samples.begin(), samples.end());
    };
    const std::vector<i16> fresh = decode();
    ASSERT_NE(fresh[15], 0);
    resetMachine();
    EXPECT_EQ(decode(), fresh) << "the same bytes in sound RAM after a reset are decoded again";
}

TEST(Reset, TreatsAFewTitlesInTheirOwnWay) {
    RunningMachine machine(titled("YES"));
    EXPECT_EQ(std::ranges::count(workRam, 0xFF), std::ssize(workRam));
    EXPECT_EQ(quirks.hdmaSkipLines, 2);

    // The same machine takes the next title, so the first one's fill and skipped lines must not
    // outlive it.
    machine.insert(titled("MARIGOLD"));
    EXPECT_EQ(std::ranges::count(workRam, 0x00), std::ssize(workRam));
    EXPECT_EQ(quirks.hdmaSkipLines, 0);
}

TEST(Reset, RepeatsABroadcastImageInWholeCopies) {
    RunningMachine machine(titled("BS", 3 * 0x8000));
    // 123 is 41 times 3, so block 123 begins a copy of the three-block image. Block 126 would
    // begin another, but still holds 0xFF.
    EXPECT_EQ(romBuffer[123 * 0x8000 + loRomHeader], 'B');
    EXPECT_EQ(romBuffer[126 * 0x8000 + loRomHeader], 0xFF);
    EXPECT_EQ(load64(&workRam[workRamSize - 9]), 0x01010101010101FFu);

    // With zero blocks there is nothing to repeat; coming back from the reset is the whole check.
    cartridge.romBlockCount = 0;
    powerOnReset();
}

TEST(Reset, KeepsTheTimingThatAGamesOwnSettingsChose) {
    struct FussyMachine : RunningMachine {
        void applyPerGameSettings() override {
            scheduler.cyclesPerLineTable.slowLine = 187;
            soundCpuStepRatio = scheduler.soundCpuRatioFastRom;
        }
    } machine;
    resetMachine();
    EXPECT_EQ(cpuSavedCycleCounter, 187);
    EXPECT_EQ(soundCpuStepRatio, 147u);

    // With other chores in place the override no longer takes part, and the reset must return to
    // its own figures, not keep 187 and 147.
    frameChores = &noFrameChores;
    resetMachine();
    EXPECT_EQ(cpuSavedCycleCounter, 162);
    EXPECT_EQ(soundCpuStepRatio, 110u);
}

} // namespace
} // namespace tavro::test
