// The test cartridge that asks the interrupt lines, the divider and the latch flag what they do, and shows it. Its
// DMA rows (modes 5 to 7, and HDMA in mode 7) are shown on its screen but not checked here.
#include "core/memory.h"
#include "support/running_machine.h"

#include <gtest/gtest.h>

namespace tavro::test {
namespace {

u8 found(std::size_t address) { return workRam[address]; }
u16 foundWord(std::size_t address) { return load16(&workRam[address]); }

TEST(CpuLinesCartridge, FindsTheConsolesAnswers) {
    RunningMachine machine(cartridgeImage("core/cpu_lines"));
    machine.runFrames(8);
    ASSERT_EQ(found(0x3F), 0xA5) << "every row shown";

    // A V-timer IRQ whose handler never reads TIMEUP is entered again until the handler's fourth entry writes
    // NMITIMEN with both timers off, which leaves TIMEUP clear.
    EXPECT_EQ(found(0x20), 4);
    EXPECT_EQ(found(0x21), 0x00);
    // NMITIMEN bit 7 set in vertical blank with RDNMI unread: one NMI at once; after the read, none.
    EXPECT_EQ(found(0x22), 1);
    EXPECT_EQ(found(0x23), 0);
    // $1234 / $10, then $12 * $34: RDMPY $03A8 (936), RDDIV the multiplier.
    EXPECT_EQ(foundWord(0x24), 0x0034);
    EXPECT_EQ(foundWord(0x26), 0x03A8);
    // STAT78 bit 6 after SLHV, on the read after that, and after WRIO bit 7 falls.
    EXPECT_EQ(found(0x28), 0x40);
    EXPECT_EQ(found(0x29), 0x00);
    EXPECT_EQ(found(0x2A), 0x40);
}

} // namespace
} // namespace tavro::test
