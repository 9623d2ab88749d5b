#include "core/bus/bus.h"
#include "core/cpu/cpu.h"
#include "core/game_quirks.h"
#include "core/io/io_state.h"
#include "core/joypads.h"
#include "core/scheduler/line_work.h"
#include "core/scheduler/scheduler.h"
#include "core/state.h"
#include "sound/spc/sound_io.h"
#include "support/running_machine.h"
#include "video/sprite_lists.h"
#include "video/tile_cache.h"
#include "video/video.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

namespace tavro::test {
namespace {

Bytes readRepeatedly(u16 address, int count) {
    Bytes values(count);
    for (u8& value : values)
        value = readIoRegister(address);
    return values;
}

class Registers : public testing::Test {
protected:
    RunningMachine machine;
};

// A game that uploads its sprite table across a vertical blank, in two halves with the screen off.
TEST_F(Registers, KeepTheOamAddressAcrossAVerticalBlankOnlyWhileTheScreenIsForcedBlank) {
    constexpr std::size_t half = oamSize / 2;
    Bytes table(oamSize);
    std::ranges::generate(table, [value = 0]() mutable { return static_cast<u8>(++value); });
    for (const bool forcedBlank : {true, false}) {
        io.oam.fill(0);
        writeRegister(0x2100, {static_cast<u8>(forcedBlank ? 0x80 : 0x0F)});
        writeRegisterPair(0x2102, 0x0000);
        for (std::size_t index = 0; index < half; ++index)
            writeRegister(0x2104, {table[index]});
        machine.runFrames(1);
        for (std::size_t index = half; index < oamSize; ++index)
            writeRegister(0x2104, {table[index]});

        // With the screen on, vertical blank sends the address back to OAMADD, 0: the second half lands over the
        // first, and the rest of OAM is never written.
        Bytes expected = table;
        if (!forcedBlank) {
            std::copy(table.begin() + half, table.end(), expected.begin());
            std::fill(expected.begin() + half, expected.end(), 0);
        }
        EXPECT_TRUE(std::ranges::equal(io.oam, expected)) << forcedBlank;
    }
}

TEST_F(Registers, StoreVramWhereVmainTranslatesTheAddressAndStepOnTheChosenByte) {
    struct Case {
        u8 vmain;
        u16 wordAddress, firstWord, nextWord;
    };
    // Translation rotates the low 8, 9 or 10 bits of the word address left by three.
    for (const auto [vmain, wordAddress, firstWord, nextWord] : {Case{0x80, 0x1234, 0x1234, 0x1235},
                                                                 {0x81, 0xFFF0, 0x7FF0, 0x0010},
                                                                 {0x82, 0x0100, 0x0100, 0x0180},
                                                                 {0x84, 0x121F, 0x12F8, 0x1201},
                                                                 {0x88, 0x12BF, 0x13FA, 0x1203},
                                                                 {0x8C, 0x13FF, 0x13FF, 0x1400}}) {
        vram.fill(0);
        tileDirtyFlags.fill(0);
        writeRegister(0x2115, {vmain});
        writeRegisterPair(0x2116, wordAddress);
        writeRegisterPair(0x2118, 0xA1B2);
        writeRegisterPair(0x2118, 0xC3D4);
        EXPECT_EQ(load16(&vram[2 * firstWord]), 0xA1B2) << int{vmain};
        EXPECT_EQ(load16(&vram[2 * nextWord]), 0xC3D4) << int{vmain};
        EXPECT_TRUE(tileDirtyFlags[2 * firstWord / 16] && tileDirtyFlags[2 * nextWord / 16]);
        writeRegisterPair(0x2116, wordAddress);
        EXPECT_EQ(readRegisterPair(0x2139), 0xA1B2) << int{vmain};
    }

    writeRegister(0x2115, {0x00});
    writeRegisterPair(0x2116, 0x0040);
    writeRegister(0x2118, {7, 8, 9});
    writeRegisterPair(0x2116, 0x0040);
    EXPECT_EQ(readRepeatedly(0x2139, 4), (Bytes{7, 7, 8, 9}));
}

TEST_F(Registers, WrapThePortsOfOamCgramAndWorkRamInsideTheirMemories) {
    writeRegisterPair(0x2102, 0x010F);
    writeRegister(0x2104, {1, 2, 3});
    writeRegisterPair(0x2102, 0x010F);
    EXPECT_EQ(readRepeatedly(0x2138, 3), (Bytes{1, 2, 3}));
    writeRegisterPair(0x2102, 0x01FF);
    EXPECT_EQ(readIoRegister(0x2138), 3);
    writeRegisterPair(0x2102, 0x010F);
    writeRegister(0x2104, {9});
    machine.runFrames(1); // vertical blank goes back to the address last written
    EXPECT_EQ(readIoRegister(0x2138), 9);

    // Either half of OAMADD keeps the other half as it was written, wherever the data port has got to since.
    writeRegisterPair(0x2102, 0x00FF);
    writeRegister(0x2104, {0, 0, 0, 0}); // on to byte 0x202, in the high table
    writeRegister(0x2102, {0x00});
    writeRegister(0x2104, {0x5A});
    EXPECT_EQ(io.oam[0], 0x5A);
    writeRegister(0x2102, {0x10});
    writeRegister(0x2104, {1, 2, 3}); // on to byte 0x23
    writeRegister(0x2103, {0x00});
    writeRegister(0x2104, {0xA5});
    EXPECT_EQ(io.oam[0x20], 0xA5);
    io.paletteChanged = false;

    writeRegister(0x2121, {0xFF});
    writeRegister(0x2122, {0, 0});
    EXPECT_FALSE(io.paletteChanged);
    writeRegister(0x2122, {0x1F, 0x7C});
    EXPECT_TRUE(io.paletteChanged);
    EXPECT_EQ(io.colour(0), 0x7C1F);
    writeRegister(0x2121, {0xFF});
    EXPECT_EQ(readRepeatedly(0x213B, 4), (Bytes{0, 0, 0x1F, 0x7C}));

    writeRegisterPair(0x2181, 0xFFFF);
    writeRegister(0x2183, {0xFF});
    writeRegister(0x2180, {4, 5});
    EXPECT_EQ(makeWord(workRam.back(), workRam.front()), 0x0504);
}

TEST_F(Registers, AskForNewSpriteListsOnlyWhenSomethingMayHaveChanged) {
    const auto asksForLists = [](u16 address, u8 value) {
        writeIoRegister(address, value);
        return std::exchange(io.oamAddressWritten, false);
    };
    EXPECT_TRUE(asksForLists(0x2101, 0xBB));
    EXPECT_FALSE(asksForLists(0x2101, 0xBB));
    EXPECT_EQ(std::tuple(io.objNameBase, io.objNameSelectBase, io.objSmallTileCount), std::tuple(0xC000, 0x2000, 16));

    EXPECT_TRUE(asksForLists(0x2103, 0x80));
    EXPECT_FALSE(asksForLists(0x2102, 0x85));
    writeRegister(0x2102, {0x90}); // rotation takes only the write that follows its request
    EXPECT_EQ(io.objPriorityRotationStart, 0x85);
}

// A frame for STAT77: 33 sprites in range on line 31, and 36 columns to fetch on lines 61-76.
void crowdTwoLines() {
    writeRegister(0x2101, {0}); // 8x8 and 16x16 sprites
    for (unsigned sprite = 0; sprite < 128; ++sprite) {
        io.oam[4 * sprite] = static_cast<u8>(sprite < 33 ? sprite * 7 : (sprite - 33) * 10);
        io.oam[4 * sprite + 1] = sprite < 33 ? 30 : sprite < 51 ? 60 : 0xF0;
    }
    for (unsigned sprite = 33; sprite < 51; ++sprite)
        io.oam[512 + sprite / 4] |= 2 << sprite % 4 * 2; // large: two columns each
}

u8 stat77At(u16 line) {
    scheduler.currentScanline = line;
    return readIoRegister(0x213E);
}

// Through the data port, as a game does.
void moveSpriteTo(unsigned sprite, u8 y) {
    writeRegisterPair(0x2102, static_cast<u16>(sprite * 2));
    writeRegister(0x2104, {io.oam[4 * sprite], y});
}

constexpr u8 parked = 0xF0;

// STAT77 tells of the lines that the beam has passed in this frame: bit 6 from line 31 on, bit 7 from line 61 on, until
// the next frame, whatever OAM holds by then.
TEST_F(Registers, Stat77TellsOfALineWithTooManySpritesOrColumnsOnceTheBeamHasPassedIt) {
    crowdTwoLines();
    EXPECT_EQ(stat77At(0), 0x01);
    EXPECT_EQ(stat77At(30), 0x01);
    EXPECT_EQ(stat77At(31), 0x41);
    EXPECT_EQ(stat77At(60), 0x41);
    EXPECT_EQ(stat77At(61), 0xC1);
    EXPECT_EQ(stat77At(250), 0xC1); // in vertical blank

    // A frame later, the handler of the NMI uploads the next frame's sprites before it reads STAT77.
    machine.runFrames(1);
    moveSpriteTo(32, parked); // 32 sprites are taken whole
    moveSpriteTo(50, parked); // and 34 columns fetched
    EXPECT_EQ(readIoRegister(0x213E), 0xC1);

    // The next frame is counted from its own sprites.
    machine.runFrames(1);
    EXPECT_EQ(readIoRegister(0x213E), 0x01);
}

// Sprites that move in mid-frame: the lines passed keep what they set, and the lines to come count the new OAM.
TEST_F(Registers, Stat77CountsTheLinesPassedFromTheOamThatTheyWereDrawnFrom) {
    struct Case {
        const char* name;
        u16 readAt, moveAt;          // the game reads STAT77 first, then moves sprites
        std::vector<unsigned> moved; // which
        u8 y;                        // to where
        u8 after;                    // STAT77 in vertical blank
    };
    std::vector<unsigned> crowd(33);
    std::iota(crowd.begin(), crowd.end(), 0u);
    const Case cases[] = {
        {"the crowd leaves once its line is passed", 10, 40, {32, 50}, parked, 0x41},
        {"the crowd leaves before its line", 10, 25, {32, 50}, parked, 0x01},
        {"the crowd moves onto lines passed", 1, 25, crowd, 10, 0x81},
        {"the crowd moves onto a line to come", 1, 25, crowd, 99, 0xC1},
        {"the wide sprites move up past the beam", 20, 100, {33, 34}, 10, 0xC1},
        {"the wide sprites part before their lines", 20, 50, {50}, 100, 0x41},
    };
    for (const Case& test : cases) {
        crowdTwoLines();
        EXPECT_EQ(stat77At(test.readAt), 0x01) << test.name;
        scheduler.currentScanline = test.moveAt;
        for (const unsigned sprite : test.moved)
            moveSpriteTo(sprite, test.y);
        EXPECT_EQ(stat77At(250), test.after) << test.name;
        machine.runFrames(1); // to the next frame, whose flags start clear
    }
}

// The flags and the line up to which they were counted go into a saved state, and the loaded game goes on counting
// them before an upload. A state from before they were kept leaves them clear, and a read tells of OAM as it is then.
TEST_F(Registers, Stat77KeepsItsFlagsThroughASavedState) {
    crowdTwoLines();
    EXPECT_EQ(stat77At(40), 0x41); // line 61 is still to come
    Bytes state(ioStateSize);
    writeIoState(state);
    Bytes older = state;
    const std::size_t flagsOffset = 2545; // three bytes that older states left zero
    std::fill_n(older.begin() + flagsOffset, 3, 0);

    for (const bool fromOlder : {false, true}) {
        machine.insert(idleImage()); // a machine that has not counted them, to load into
        ASSERT_TRUE(isValidIoState(fromOlder ? older : state));
        readIoState(fromOlder ? older : state);
        restoreStateDerivedRegisters();
        // The address is set before the beam passes the line of the save, and the bytes come in vertical blank:
        // the lines between are counted before the first of them.
        writeRegisterPair(0x2102, 50 * 2);
        scheduler.currentScanline = 250;
        writeRegister(0x2104, {io.oam[4 * 50], parked});                // 34 columns on line 61
        EXPECT_EQ(stat77At(250), fromOlder ? 0x41 : 0xC1) << fromOlder; // the older: line 31 alone, by OAM as it is
    }
}

// The deferred renderer draws the frame at vertical blank, from the lists of every line: those above the change must
// still hold the sprites that were drawn there.
TEST_F(Registers, HaveTheSpriteListsRebuiltFromTheLineOfTheChangeOn) {
    const auto linesWithSprites = [] {
        std::vector<unsigned> lines;
        for (unsigned line = 0; line < spriteListCount; ++line)
            if (spriteLineCounts[line] != 0)
                lines.push_back(line);
        return lines;
    };
    const auto range = [](unsigned first, unsigned last) {
        std::vector<unsigned> lines;
        for (unsigned line = first; line <= last; ++line)
            lines.push_back(line);
        return lines;
    };
    writeRegister(0x2101, {0}); // 8x8 sprites
    for (unsigned sprite = 0; sprite < 128; ++sprite)
        io.oam[4 * sprite + 1] = 0xF0; // below the picture
    io.oam[1] = 20;                    // sprite 0 shows on lines 21 to 28
    beginDrawnFrame();
    ASSERT_EQ(linesWithSprites(), range(21, 28));

    io.oam[1] = 100;
    scheduler.currentScanline = 50;
    writeRegister(0x2103, {0});
    runDeferredLineWork(); // as at the end of line 50
    std::vector<unsigned> wanted = range(21, 28);
    std::ranges::copy(range(101, 108), std::back_inserter(wanted));
    EXPECT_EQ(linesWithSprites(), wanted);
}

TEST_F(Registers, UnpackTheDisplayRegistersWithTheirWraps) {
    writeRegister(0x210B, {0x98}); // tile bases of 8 and 9 times 8 KB wrap at 64 KB
    EXPECT_EQ(std::pair(io.bgCharBase[0], io.bgCharBase[1]), (std::pair<u16, u16>(0x0000, 0x2000)));
    writeRegister(0x2110, {0x12, 0x03}); // BG2's vertical scroll: the first byte moves down
    EXPECT_EQ(io.bgVScroll[1], 0x0312);

    writeRegister(0x2132, {0xE5, 0x3F}); // all three to 5, then red alone to 31
    EXPECT_EQ(std::tuple(io.fixedColour.red, io.fixedColour.green, io.fixedColour.blue), std::tuple(31, 5, 5));

    io.overscanEndedFlag = false;
    writeRegister(0x2133, {0x04});
    EXPECT_EQ(std::pair(io.lastVisibleLine, io.overscanEndedFlag), (std::pair<u16, bool>(239, false)));
    writeRegister(0x2133, {0x00});
    EXPECT_EQ(std::pair(io.lastVisibleLine, io.overscanEndedFlag), (std::pair<u16, bool>(224, true)));

    writeRegister(0x2103, {0x80});
    writeRegister(0x2102, {0x20}); // below $80 the rotation starts at sprite 0, not at 0x20 / 2
    EXPECT_EQ(io.objPriorityRotationStart, 0);
}

TEST_F(Registers, LayOutTheFourMapsOfABackground) {
    using Bases = std::array<u16, 4>;
    for (const auto& [value, expected] : {std::pair{0x10, Bases{0x2000, 0x2000, 0x2000, 0x2000}},
                                          {0x11, {0x2000, 0x2800, 0x2000, 0x2800}},
                                          {0x12, {0x2000, 0x2000, 0x2800, 0x2800}},
                                          {0x7F, {0xF800, 0x0000, 0x0800, 0x1000}}}) {
        writeIoRegister(0x2109, value);
        const auto& bases = io.bgMapQuadrantBase;
        EXPECT_EQ((Bases{bases[0][2], bases[1][2], bases[2][2], bases[3][2]}), expected);
    }
}

TEST_F(Registers, MultiplyAndDivide) {
    writeRegisterPair(0x4204, 0x1234);
    writeRegister(0x4206, {0x10});
    EXPECT_EQ(std::pair(readRegisterPair(0x4214), readRegisterPair(0x4216)), (std::pair<u16, u16>(0x0123, 4)));
    writeRegister(0x4206, {0});
    EXPECT_EQ(std::pair(readRegisterPair(0x4214), readRegisterPair(0x4216)), (std::pair<u16, u16>(0xFFFF, 0x1234)));
    // The multiply leaves its multiplier in RDDIV: 0xFF * 0xFF = 0xFE01, and RDDIV 0x00FF.
    writeRegisterPair(0x4202, 0xFFFF);
    EXPECT_EQ(std::pair(readRegisterPair(0x4214), readRegisterPair(0x4216)), (std::pair<u16, u16>(0x00FF, 0xFE01)));
    writeRegister(0x4202, {0x12});
    writeRegister(0x4203, {0x34});
    EXPECT_EQ(std::pair(readRegisterPair(0x4214), readRegisterPair(0x4216)), (std::pair<u16, u16>(0x0034, 0x03A8)));

    writeRegister(0x211B, {0x30, 0x75}); // 30000
    writeRegister(0x211C, {0x55, 0x9C}); // only the high byte counts: -100
    EXPECT_EQ(readRegisterPair(0x2134) | readIoRegister(0x2136) << 16, 0x1000000 - 3'000'000);
}

TEST_F(Registers, ReportTheBeamAndTheBlanks) {
    scheduler.currentScanline = 0x104;
    lineBudget = 162 - 140;
    EXPECT_EQ(readIoRegister(0x2137), 0);
    EXPECT_EQ(readRepeatedly(0x213C, 3), (Bytes{0x18, 0x01, 0x18}));
    EXPECT_EQ(readIoRegister(0x213F), 0x43); // bit 6: the latch
    EXPECT_EQ(readIoRegister(0x213C), 0x18);
    EXPECT_EQ(readRepeatedly(0x213D, 2), (Bytes{0x04, 0x01}));

    Bytes status(25, 0xC0);
    status.resize(50, 0xC1);
    status.push_back(0xC0);
    EXPECT_EQ(readRepeatedly(0x4212, 51), status);
    scheduler.currentScanline = 224;
    lineBudget = 39;
    EXPECT_EQ(readIoRegister(0x4212), 0x00);
    quirks.vblankFlagLeadLines = 4;
    EXPECT_EQ(readIoRegister(0x4212), 0x80);

    io.nmiFlag = 0x81;
    inNmiHandler = true;
    EXPECT_EQ(readRepeatedly(0x4210, 3), (Bytes{0x82, 0x82, 0x02}));
}

// The second picture chip is at version 3 and the processor at version 2, in bits 0-3 beside the flags.
TEST_F(Registers, ShowTheChipsVersionsBesideTheirFlags) {
    struct Case {
        bool pal;
        u8 field, externalLatch, stat78;
    };
    for (const auto [pal, field, externalLatch, stat78] :
         {Case{false, 0, 0, 0x03}, {true, 0, 0, 0x13}, {false, 1, 0, 0x83}, {true, 1, 0x40, 0xD3}}) {
        scheduler.palTiming = pal;
        io.interlaceField = field;
        io.externalLatchFlag = externalLatch;
        EXPECT_EQ(readIoRegister(0x213F), stat78) << pal << +field << +externalLatch;
    }
    for (const auto& [flag, rdnmi] : {std::pair{nmiFlagSet, 0x82}, {nmiFlagClear, 0x02}}) {
        io.nmiFlag = flag;
        EXPECT_EQ(readIoRegister(0x4210), rdnmi);
    }
}

// STAT78 bit 6 tells of a latch, by SLHV or by WRIO bit 7 falling, to the one read that follows it.
TEST_F(Registers, TellALatchOfTheCountersOnceInStat78) {
    constexpr u8 latch = 0x40;
    EXPECT_EQ(readIoRegister(0x213F) & latch, 0);
    std::ignore = readIoRegister(0x2137);
    EXPECT_EQ(readRepeatedly(0x213F, 2), (Bytes{0x43, 0x03}));

    scheduler.currentScanline = 77;
    writeRegister(0x4201, {0x80, 0x80});
    EXPECT_EQ(readIoRegister(0x213F) & latch, 0) << "bit 7 has not fallen";
    writeRegister(0x4201, {0x00});
    EXPECT_EQ(readRepeatedly(0x213F, 2), (Bytes{0x43, 0x03}));
    EXPECT_EQ(readRepeatedly(0x213D, 2), (Bytes{77, 0}));
    writeRegister(0x4201, {0x00});
    EXPECT_EQ(readIoRegister(0x213F) & latch, 0) << "bit 7 was low already";
    // Vertical blank selects the adapter's first pair again, but the game's bit 7 stays low: no fall.
    machine.runFrames(1);
    std::ignore = readIoRegister(0x213F);
    writeRegister(0x4201, {0x00});
    EXPECT_EQ(readIoRegister(0x213F) & latch, 0) << "bit 7 was low before vertical blank";
}

// The timer's IRQ is a level: only clearing TIMEUP lowers it, by a read or by a write that turns both timers off.
TEST_F(Registers, ClearTimeupByAWriteOfNmitimenWithBothTimersOff) {
    for (const auto& [nmitimen, timeUp] : {std::pair<u8, u8>{0x00, 0x00}, {0x81, 0x00}, {0x10, 0x80}, {0x20, 0x80}}) {
        io.timeUpFlag = timeUpFlagSet;
        writeRegister(0x4200, {nmitimen});
        EXPECT_EQ(readRepeatedly(0x4211, 2), (Bytes{timeUp, 0})) << std::hex << +nmitimen;
    }
}

TEST_F(Registers, LatchTheNextLineLateInALineOnlyWithBothTimersOn) {
    struct Case {
        u8 nmitimen;
        u16 hTime;
        u8 cyclesUsed, line;
    };
    for (const auto [nmitimen, hTime, cyclesUsed, line] :
         {Case{0x30, 0xF0, 39, 100}, {0x30, 0xF1, 39, 101}, {0x30, 0xF0, 40, 101}, {0x20, 0xF1, 40, 100}}) {
        writeRegister(0x4200, {nmitimen});
        writeRegisterPair(0x4207, hTime);
        scheduler.currentScanline = 100;
        lineBudget = 162 - cyclesUsed;
        std::ignore = readIoRegister(0x2137);
        EXPECT_EQ(readRepeatedly(0x213D, 2), (Bytes{line, 0})) << hTime << ' ' << +cyclesUsed;
    }
}

TEST_F(Registers, CutTheLinesBudgetAtANewHtimeAndGiveItBackWhenVtimeMoves) {
    struct Step {
        u16 address;
        u8 value, budget;
    };
    scheduler.currentScanline = 100;
    lineBudget = 150;
    // HTIME 170 is the middle of the line's 162 units, and each cut adds 30.
    for (const auto [address, value, budget] : {Step{0x4207, 200, 150}, // not VTIME's line
                                                {0x4209, 100, 150},
                                                {0x4207, 170, 150 - 81 + 30},
                                                {0x4207, 170, 150 - 81 + 30},
                                                {0x4209, 101, 150 + 30}}) {
        writeIoRegister(address, value);
        EXPECT_EQ(lineBudget, budget) << std::hex << address << '=' << std::dec << +value;
    }

    writeRegister(0x4209, {100});
    lineBudget = 81;
    writeRegister(0x4207, {171}); // the beam is there already
    EXPECT_EQ(lineBudget, 81);
}

// At 150 % speed a slow line has 243 units: a cut with the whole delay of 30 would not fit in the byte of the budget.
TEST_F(Registers, KeepALongLinesBudgetWhenHtimeCutsItNearItsEnd) {
    struct Case {
        u8 budget, hTimeLow, cut, afterCancel;
    };
    // HTIME 300 is unit 214 (300 * 243 / 340), 29 before the end; HTIME 339 is unit 242, 1 before it. From 243 the
    // delay is what is left up to 255, 12.
    for (const auto [budget, hTimeLow, cut, afterCancel] :
         {Case{200, 0x2C, 200 - 29 + 30, 200 + 30}, {243, 0x2C, 243 - 29 + 12, 255}, {243, 0x53, 243 - 1 + 12, 255}}) {
        scheduler.cyclesPerLine = 243;
        scheduler.currentScanline = 100;
        io.vTimerLine = 100;
        io.hTimerPosition = 0x100;
        scheduler.midLineIrq = {};
        scheduler.splitsInLine = 0;
        lineBudget = budget;
        writeRegister(0x4207, {hTimeLow});
        EXPECT_EQ(lineBudget, cut) << +budget << ' ' << +hTimeLow;
        writeRegister(0x4209, {101});
        EXPECT_EQ(lineBudget, afterCancel) << +budget << ' ' << +hTimeLow;
    }
}

TEST_F(Registers, ShiftOutTheControllersAfterAStrobeOrTheAutomaticRead) {
    joypadWords = {0xA010'8000, 0x4020'8000, 0xC030'8000, 0x8040'8000, 0x4050'8000};
    EXPECT_EQ(readRegisterPair(0x4218), 0xA010);
    EXPECT_EQ(readRegisterPair(0x421C), 0x8040);
    EXPECT_EQ(readRegisterPair(0x421E), 0xC030);

    writeRegister(0x4016, {1, 0}); // the strobe's fall reloads, with the automatic read off too
    EXPECT_EQ(readRepeatedly(0x4016, 3), (Bytes{1, 0, 1}));
    writeRegister(0x4016, {0}); // down already: the pads loaded nothing, and the bits go on, Start and Up
    EXPECT_EQ(readRepeatedly(0x4016, 2), (Bytes{0, 0}));

    writeRegister(0x4200, {Nmitimen::autoJoypad});
    readRepeatedly(0x4212, 30);
    machine.runFrames(1);
    EXPECT_EQ(readIoRegister(0x4212) & 1, 0);               // the busy bit starts over
    EXPECT_EQ(readRepeatedly(0x4016, 3), (Bytes{1, 0, 0})); // bit 17 onwards
    writeRegister(0x4016, {0, 1});
    controllerPorts.multitapEnabled = true;
    EXPECT_EQ(readIoRegister(0x4017), 0xFF);
    writeRegister(0x4016, {0});
    EXPECT_EQ(readRepeatedly(0x4016, 3), (Bytes{1, 0, 1}));
    EXPECT_EQ(readRepeatedly(0x4017, 2), (Bytes{0b10, 0b11})); // players 2 and 3
    writeRegister(0x4201, {0});
    EXPECT_EQ(readRepeatedly(0x4017, 2), (Bytes{0b01, 0b10})); // players 4 and 5
    machine.runFrames(1);
    EXPECT_EQ(readIoRegister(0x4017), 0b11); // vertical blank sets WRIO's bit 7 again: players 2 and 3
}

// While the strobe is up the pads load their buttons over and over: a read gives B as it is then, and the bits move
// on only once the strobe is down. Only bit 0 of a write to $4016 sets it, and vertical blank leaves it.
TEST_F(Registers, GiveTheLiveBButtonWhileTheStrobeIsUpAcrossAVerticalBlank) {
    for (const u8 nmitimen : {u8{0}, Nmitimen::autoJoypad}) {
        writeRegister(0x4200, {nmitimen});
        joypadWords = {Joypad::b | Joypad::select, Joypad::y | Joypad::start};
        writeRegister(0x4016, {0x03});
        EXPECT_EQ(readRepeatedly(0x4016, 3), (Bytes{1, 1, 1})) << +nmitimen;
        EXPECT_EQ(readRepeatedly(0x4017, 3), (Bytes{0, 0, 0})) << +nmitimen;
        joypadWords = {Joypad::select, Joypad::b};
        EXPECT_EQ(readRepeatedly(0x4016, 2), (Bytes{0, 0})) << +nmitimen;
        EXPECT_EQ(readRepeatedly(0x4017, 2), (Bytes{1, 1})) << +nmitimen;

        machine.runFrames(1);
        joypadWords = {Joypad::b | Joypad::y, Joypad::start};
        EXPECT_EQ(readRepeatedly(0x4016, 3), (Bytes{1, 1, 1})) << +nmitimen;
        EXPECT_EQ(readRepeatedly(0x4017, 3), (Bytes{0, 0, 0})) << +nmitimen;

        // Down again, after a whole pulse of bit 0: the bits come out from B on, B, Y, Select, Start, and go on
        // moving after the next vertical blank.
        writeRegister(0x4016, {0x03, 0x02});
        EXPECT_EQ(readRepeatedly(0x4016, 4), (Bytes{1, 1, 0, 0})) << +nmitimen;
        EXPECT_EQ(readRepeatedly(0x4017, 4), (Bytes{0, 0, 0, 1})) << +nmitimen;
        machine.runFrames(1);
        EXPECT_EQ(readRepeatedly(0x4016, 2), (Bytes{0, 0})) << +nmitimen;
    }
}

// The strobe held up across the automatic read: the pads kept loading their buttons, so the read found B in each of
// its 16 bits, and the strobe's fall alone, with no pulse after vertical blank, lets the buttons of then out, B first.
TEST_F(Registers, LetTheButtonsOutFromBWhenAStrobeHeldAcrossTheAutomaticReadFalls) {
    writeRegister(0x4200, {Nmitimen::autoJoypad});
    writeRegister(0x4016, {1});
    joypadWords = {Joypad::b | Joypad::select | Joypad::connected, Joypad::y | Joypad::a | Joypad::connected};
    machine.runFrames(1);
    joypadWords = {Joypad::b | Joypad::select | Joypad::connected, Joypad::y | Joypad::a | Joypad::connected};
    EXPECT_EQ(readRegisterPair(0x4218), 0xFFFF);
    EXPECT_EQ(readRegisterPair(0x421A), 0x0000);

    joypadWords[0] = Joypad::y | Joypad::start | Joypad::connected; // pressed after vertical blank
    writeRegister(0x4016, {0});
    EXPECT_EQ(readRepeatedly(0x4016, 4), (Bytes{0, 1, 0, 1}));
    EXPECT_EQ(readRepeatedly(0x4017, 4), (Bytes{0, 1, 0, 0}));

    // Down across the next, the read takes the buttons that it clocks out, and the registers show them.
    machine.runFrames(1);
    joypadWords = {Joypad::b | Joypad::select | Joypad::connected, Joypad::y | Joypad::a | Joypad::connected};
    EXPECT_EQ(readRegisterPair(0x4218), 0xA000);
    EXPECT_EQ(readRegisterPair(0x421A), 0x4080);
}

TEST_F(Registers, WakeAParkedSoundCpuWithAPortWrite) {
    scheduler.soundRunning = true;
    parkSoundCpu();
    soundCpuRegisters.apuOutputPorts[2] = 0x42;
    soundCpuIdleReadCount = 4;
    EXPECT_EQ(readIoRegister(0x2142), 0x42);
    EXPECT_EQ(soundCpuIdleReadCount, 0);
    EXPECT_FALSE(soundInterleaved());
    writeRegister(0x2143, {0x17});
    EXPECT_TRUE(soundInterleaved());
    EXPECT_EQ(soundCpuRam[0xF7], 0x17);
}

TEST_F(Registers, LeaveTheGamesCodeAloneWhenAToolReadsASoundPort) {
    std::ignore = readBusByte(0, 0x2140); // before anything has run

    const Bytes program = {0xA9, 0x01, 0xD0, 0xFE}; // LDA #1, BNE to itself
    std::ranges::copy(program, romBuffer.begin());
    cpuProgramCounter = 0x8000;
    machine.runFrames(1);
    std::ignore = readBusByte(0, 0x2140);
    EXPECT_EQ(Bytes(&romBuffer[0], &romBuffer[4]), program);
}

TEST_F(Registers, GetAGamePastItsHandshakeWhenThereIsNoSoundCpu) {
    const Bytes program = {
        0xAD, 0x40, 0x21, 0x10, 0xFB,             // LDA $2140, BPL back
        0xEA, 0xEA, 0xEA,                         //
        0xAD, 0x41, 0x21, 0xC9, 0xBB, 0xD0, 0xF9, // LDA $2141, CMP #$BB, BNE back
        0xE6, 0x00, 0x80, 0xFE,                   // INC $00, and stay
    };
    std::ranges::copy(program, romBuffer.begin());
    cpuProgramCounter = 0x8000;
    workRam[0] = 0;
    machine.runFrames(1);
    EXPECT_EQ(workRam[0], 1);

    // A DMA's read has no wait loop behind it.
    romBuffer[program.size() - 2] = 0xD0;
    cpuRegisters.a = 0x1234;
    writeRegisterPair(0x4300, 0x4084);
    writeRegisterPair(0x4302, 0x0100);
    writeRegisterPair(0x4305, 4);
    writeRegister(0x420B, {1});
    EXPECT_EQ(romBuffer[program.size() - 2], 0xD0);
    EXPECT_EQ(Bytes(&workRam[0x100], &workRam[0x104]), (Bytes{0x00, 0x12, 0x34, 0x12}));
}

} // namespace
} // namespace tavro::test
