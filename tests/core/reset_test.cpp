#include "core/reset.h"

#include "core/cartridge.h"
#include "core/cpu/cpu.h"
#include "core/game_quirks.h"
#include "core/io/io_state.h"
#include "core/scheduler/scheduler.h"
#include "support/running_machine.h"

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
    for (const u16 address : {0x2100, 0x2105, 0x2118, 0x2132, 0x2133, 0x4200, 0x4209})
        writeRegister(address, {0xA7});
    resetMachine();
    EXPECT_EQ(vram[0], 0);
    EXPECT_EQ(std::tuple(io.screenBrightness, io.forcedBlank, io.fixedColour.red, io.lastVisibleLine),
              std::tuple(0, false, 0, 224));
    EXPECT_EQ(std::tuple(io.nmiTimerEnable, io.vTimerLine), std::tuple(0, 0));
    EXPECT_EQ(io.bgMode, 7);
}

TEST(Reset, TreatsAFewTitlesInTheirOwnWay) {
    RunningMachine machine(titled("YES"));
    EXPECT_EQ(std::ranges::count(workRam, 0xFF), std::ssize(workRam));
    EXPECT_EQ(quirks.hdmaSkipLines, 2);

    machine.insert(titled("MARIGOLD"));
    EXPECT_EQ(std::ranges::count(workRam, 0x00), std::ssize(workRam));
    EXPECT_EQ(quirks.hdmaSkipLines, 0);
}

TEST(Reset, RepeatsABroadcastImageInWholeCopies) {
    RunningMachine machine(titled("BS", 3 * 0x8000));
    EXPECT_EQ(romBuffer[123 * 0x8000 + loRomHeader], 'B');
    EXPECT_EQ(romBuffer[126 * 0x8000 + loRomHeader], 0xFF);
    EXPECT_EQ(load64(&workRam[workRamSize - 9]), 0x01010101010101FFu);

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

    frameChores = &noFrameChores;
    resetMachine();
    EXPECT_EQ(cpuSavedCycleCounter, 162);
    EXPECT_EQ(soundCpuStepRatio, 110u);
}

} // namespace
} // namespace tavro::test
