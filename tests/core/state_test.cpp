#include "core/state.h"

#include "core/cpu/cpu.h"
#include "core/io/io_state.h"
#include "core/reset.h"
#include "support/running_machine.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace tavro::test {
namespace {

Bytes ioBlock() {
    Bytes block(ioStateSize, 0xAA);
    writeIoState(block);
    return block;
}

Bytes cpuBlock() {
    Bytes block(cpuStateSize);
    writeCpuState(block);
    return block;
}

using Patch = std::pair<std::size_t, Bytes>;

Bytes patched(Bytes block, std::initializer_list<Patch> patches) {
    for (const auto& [offset, bytes] : patches)
        std::ranges::copy(bytes, &block[offset]);
    return block;
}

TEST(CoreState, HasEachRegisterAtItsPlaceInTheFile) {
    RunningMachine machine;
    restoreInitialIoState();
    const Bytes initial = patched(Bytes(ioStateSize), {{3, {1}},
                                                       {8, {0x80}},
                                                       {17, {1, 4, 2, 14, 0, 2, 14, 0}},
                                                       {97, {2}},
                                                       {111, {0xE0}},
                                                       {456, Bytes(8, 1)},
                                                       {2531, {0, 1, 2, 3}}});
    EXPECT_EQ(ioBlock(), initial);

    writeRegisterPair(0x2102, 0x0102);
    writeRegister(0x2104, {0x77});
    writeRegister(0x2105, {0x39});
    writeRegister(0x2108, {0x05});
    writeRegister(0x210C, {0x21});
    writeRegister(0x2114, {0x12, 0x34});
    writeRegister(0x2115, {0x09});
    writeRegister(0x2120, {0x56, 0x78});
    writeRegister(0x2122, {0x9A});
    writeRegister(0x2124, {0x21});
    writeRegisterPair(0x2129, 0x0403);
    writeRegisterPair(0x212C, 0x0605);
    writeRegisterPair(0x212E, 0x0807);
    writeRegisterPair(0x2130, 0x0A09);
    writeRegister(0x2132, {0x45});
    writeRegisterPair(0x4207, 0x0123);
    writeRegister(0x437F, {0xBC});
    EXPECT_EQ(ioBlock(), patched(initial, {{25, {0x05, 0x02, 0x04, 0x02, 0, 1, 1, 3}},
                                           {37, {0x00, 0x08}},
                                           {45, {0x00, 0x10}},
                                           {53, {0x00, 0x08}},
                                           {61, {0x00, 0x10}},
                                           {68, {1}},
                                           {75, {0x00, 0x20, 0x00, 0x40}},
                                           {95, {0x12, 0x34, 0x40, 0x00, 1}},
                                           {105, {1, 0, 1, 5, 6}},
                                           {130, {3, 0, 0, 1, 2, 0, 0, 4, 0, 7, 8}},
                                           {152, {0x56, 0x78}},
                                           {292, {0xBC}},
                                           {451, {5, 0, 0, 9, 10}},
                                           {464 + 0x204, {0x77}},
                                           {1488, {0x9A}},
                                           {2512, {0x09, 1, 0x7F, 6, 0, 0x00, 0xFC, 0, 0, 0x80, 0x03}},
                                           {2527, {0x23, 0x01}}}));

    cpuRegisters = {.a = 0x0201, .x = 0x0A09, .y = 0x0C0B, .s = 0x0605, .d = 0x0807, .db = 3, .pb = 4, .lazyFlags{}};
    EXPECT_EQ(cpuBlock(), (Bytes{162, 0, 0, 0, 0,  0,  162, 39,   0, 0xFF, 1,    0, 1, 1, 2,  3, 4, 5,
                                 6,   7, 8, 9, 10, 11, 12,  0x34, 1, 0xB0, 0xFF, 0, 0, 0, 12, 0, 0, 0}));
}

// A transfer's time may run on across a save: the state holds it, and no more than one start of the channels can owe.
TEST(CoreState, KeepsTheTimeThatTransfersStillTake) {
    RunningMachine machine;
    io.transferTime = {.frameCycles = 0x00223344, .owedCycles = 0x00012345, .nmiHeld = true};
    const Bytes saved = ioBlock();
    EXPECT_EQ(Bytes(&saved[2535], &saved[2544]), (Bytes{0x44, 0x33, 0x22, 0x00, 0x45, 0x23, 0x01, 0x00, 1}));
    io.transferTime = {};
    readIoState(saved);
    EXPECT_EQ(io.transferTime.frameCycles, 0x00223344u);
    EXPECT_EQ(io.transferTime.owedCycles, 0x00012345u);
    EXPECT_TRUE(io.transferTime.nmiHeld);

    // 8 channels of 64 KiB, 8 master cycles a byte, at 255 units for a line of 1364 master cycles: 784,125.7 units.
    readIoState(patched(saved, {{2539, {0xFF, 0xFF, 0xFF, 0xFF}}}));
    EXPECT_EQ(io.transferTime.owedCycles, 784'126u);
    // A frame's count: two frames of 315 lines of 1364 master cycles, and 8 channels of 64 KiB at 8 a byte.
    readIoState(patched(saved, {{2535, {0xFF, 0xFF, 0xFF, 0xFF}}}));
    EXPECT_EQ(io.transferTime.frameCycles, 5'053'624u);
    readIoState(patched(saved, {{2539, {0, 0, 0, 0}}}));
    EXPECT_FALSE(io.transferTime.nmiHeld); // nothing is owed that it could wait for
}

TEST(CoreState, TakesBackWhateverRegisterWritesCanMakeAndDerivesTheRest) {
    RunningMachine machine;
    std::mt19937 random(1);
    const auto scramble = [&] {
        for (int write = 0; write < 300; ++write)
            writeIoRegister(0x2100 + random() % 0x34, random());
    };
    const auto derived = [] {
        return std::tuple(io.bgLargeTiles, io.bgMapRightOffset, io.bgMapLowerOffset, ioWriteTable[0x2118],
                          ioWriteTable[0x2119], readRegisterPair(0x2135));
    };

    for (int round = 0; round < 100; ++round) {
        scramble();
        const Bytes saved = ioBlock();
        const auto expected = derived();
        scramble();
        ASSERT_TRUE(isValidIoState(saved));
        readIoState(saved);
        restoreStateDerivedRegisters();
        ASSERT_EQ(ioBlock(), saved);
        ASSERT_EQ(derived(), expected);
    }
}

// TIMEUP's flag is the IRQ line, at 294; the byte at 2520 once held an IRQ that the I flag kept waiting, which is
// what a raised line does now, so it is written with the line and read as one. The NMI line's flag is at 2523.
TEST(CoreState, KeepsTheInterruptLinesAlsoInTheBytesOfEarlierStates) {
    RunningMachine machine;
    io.nmiTimerEnable = Nmitimen::vTimer;
    io.timeUpFlag = timeUpFlagSet;
    io.nmiLineFlag = true;
    const Bytes saved = ioBlock();
    EXPECT_EQ(std::tuple(saved[294], saved[2520], saved[2523]), (std::tuple<u8, u8, u8>(0x80, 1, 1)));

    io.timeUpFlag = 0;
    io.nmiLineFlag = false;
    readIoState(patched(saved, {{294, {0}}, {2523, {0}}})); // an earlier state, with an IRQ waiting
    EXPECT_EQ(std::pair(io.timeUpFlag, io.nmiLineFlag), (std::pair<u8, bool>(0x80, false)));
    readIoState(patched(saved, {{2520, {0}}}));
    EXPECT_EQ(std::pair(io.timeUpFlag, io.nmiLineFlag), (std::pair<u8, bool>(0x80, true)));
}

// Earlier states kept TIMEUP set after any IRQ, also the SA-1's, and after a write of NMITIMEN that turned both timers
// off. A game that never reads TIMEUP would then be entered again at every line: with both timers off no line stands.
TEST(CoreState, RaisesNoTimerLineWithBothTimersOff) {
    RunningMachine machine;
    struct Case {
        u8 nmitimen, timeUp, waiting, line;
    };
    for (const auto [nmitimen, timeUp, waiting, line] : {Case{0x81, 0x80, 0, 0x00},
                                                         {0x00, 0x80, 1, 0x00},
                                                         {0x01, 0x00, 1, 0x00},
                                                         {0x21, 0x80, 0, 0x80},
                                                         {0x10, 0x00, 1, 0x80},
                                                         {0x30, 0x00, 0, 0x00}}) {
        readIoState(patched(ioBlock(), {{2, {nmitimen}}, {294, {timeUp}}, {2520, {waiting}}}));
        EXPECT_EQ(io.timeUpFlag, line) << std::hex << +nmitimen << ' ' << +timeUp << ' ' << +waiting;
    }
}

TEST(CoreState, StopsHdmaWhoseHandlersNoFileCanHold) {
    RunningMachine machine;
    readIoState(patched(ioBlock(), {{295, {0xFF}}, {297 + 16, {200}}})); // all running, one with a huge unit
    EXPECT_EQ(io.hdmaActiveMask, 0);
}

TEST(CoreState, RefusesValuesThatWouldIndexShiftOrDivideOutOfRange) {
    RunningMachine machine;
    const Patch badRegisters[] = {
        {6, {16}},           // brightness
        {9, {0xFF, 0xFF}},   // sprite tiles
        {18, {200}},         // sprite size
        {23, {0, 1}},        // its row skip
        {30, {8}},           // background mode
        {34, {16}},          // mosaic size
        {43, {0x00, 0x20}},  // a right-hand map
        {71, {1}},           // background tiles
        {101, {0xFF, 0xFF}}, // VRAM address
        {105, {0, 2}},       // CGRAM address
        {111, {0, 1}},       // last line
        {161, {0, 0, 2}},    // work RAM address
        {450, {32}},         // fixed colour
        {2513, {1, 0, 40}},  // translation shift
        {2525, {2}},         // interlace field
    };
    for (const Patch& patch : badRegisters)
        EXPECT_FALSE(isValidIoState(patched(ioBlock(), {patch}))) << patch.first;

    EXPECT_TRUE(isValidCpuState(cpuBlock()));
    for (const Patch& patch : {Patch{1, {0x3B, 1}}, {5, {3}}, {6, {0}}, {11, {0, 2}}, {31, {0, 0x80}}})
        EXPECT_FALSE(isValidCpuState(patched(cpuBlock(), {patch}))) << patch.first;
}

} // namespace
} // namespace tavro::test
