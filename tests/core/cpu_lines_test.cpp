// The test cartridge that asks the interrupt lines, the divider, the latch flag and the transfer modes that repeat
// others what they do, and shows it.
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

    // Mode 5 is two units of mode 1: $34 $00 $12 $00 $78 $00 $56 $00 to CGDATA and W12SEL by turns make colours 16
    // and 17 $1234 and $5678. Mode 6 is mode 2: $11 $22 $33 $44, all to CGDATA. Mode 7 is mode 3: $00 $30 to CGADD,
    // $CD $2B to CGDATA, colour 48.
    EXPECT_EQ(foundWord(0x30), 0x1234);
    EXPECT_EQ(foundWord(0x32), 0x5678);
    EXPECT_EQ(foundWord(0x34), 0x2211);
    EXPECT_EQ(foundWord(0x36), 0x4433);
    EXPECT_EQ(foundWord(0x38), 0x2BCD);
    // HDMA in mode 7 writes CGADD twice and CGDATA twice a unit: colour 0 ends on the last of 28 shades, red 27 and
    // blue 4.
    EXPECT_EQ(foundWord(0x3A), 27 | 4 << 10);
}

} // namespace
} // namespace tavro::test
