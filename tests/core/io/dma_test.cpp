#include "core/io/dma.h"

#include "base/shortcuts.h"
#include "core/bus/bus.h"
#include "core/cartridge.h"
#include "core/cpu/registers.h"
#include "core/game_quirks.h"
#include "core/io/io_state.h"
#include "core/scheduler/idle_wait.h"
#include "core/scheduler/scheduler.h"
#include "core/scheduler/single_step.h"
#include "core/session.h"
#include "platform/clock.h"
#include "support/running_machine.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>

namespace tavro::test {
namespace {

// Four spare registers, $21F0-$21F3, that note what they are sent: "1:0a " is $0A to $21F1.
constexpr u8 spyPort = 0xF0;
std::string traffic;
std::vector<int> lines; // on which HDMA wrote $21F0

void spy(u16 address, u8 value) {
    char note[8];
    std::snprintf(note, sizeof note, "%d:%02x ", address & 3, value);
    traffic += note;
}

class Dma : public testing::Test {
protected:
    Dma() {
        ioWriteTable.install(0x21F0, 0x21F3, spy);
        traffic.clear();
        lines.clear();
        std::iota(workRam.begin(), workRam.end(), 0);
    }

    static void setChannel(int channel, u8 control, u8 port, u16 address, u16 count = 0) {
        const u16 base = 0x4300 + 16 * channel;
        writeRegisterPair(base, makeWord(control, port));
        writeRegisterPair(base + 2, address);
        writeRegister(base + 4, {0x7E});
        writeRegisterPair(base + 5, count);
        writeRegister(base + 7, {0x7F});
    }

    // The traffic of the lines of one frame, with a bar after each. The table lies at $7E:1000, or at $00:9000 in ROM.
    static std::string runTable(u8 control, const Bytes& table, int lines, bool inRom = false) {
        std::ranges::copy(table, inRom ? &romBuffer[0x1000] : &workRam[0x1000]);
        setChannel(3, control, spyPort, inRom ? 0x9000 : 0x1000);
        if (inRom)
            writeRegister(0x4334, {0x00});
        io.hdmaEnable = 1 << 3;
        initHdmaFrame();
        for (int line = 0; line < lines; ++line, traffic += '|')
            runHdmaLine();
        return std::exchange(traffic, "");
    }

    // A random HDMA table for channel 3 of this mode: entries of one line, of a few and of the most, once or repeated.
    // The table and an indirect table's data lie in ROM, in work RAM, or across the end of bank $00 into its work RAM.
    static void writeRandomHdmaTable(u8 control, std::mt19937& random) {
        const bool indirect = control & 0x40;
        const unsigned unitSize = std::array{1u, 2u, 2u, 4u, 4u, 4u, 2u, 4u}[control & 7];
        constexpr u8 counters[] = {0x01, 0x02, 0x03, 0x7F, 0x80, 0x81, 0x82, 0x83, 0xFF};
        const auto byte = [&] { return static_cast<u8>(random()); };
        const std::pair<u8, u16> places[] = {{0x00, 0x9000}, {0x00, 0xFFF0}, {0x7E, 0x1000}, {0x00, 0x0800}};
        const auto [bank, start] = places[random() % std::size(places)];
        Bytes table;
        for (int entry = 0; entry < 12; ++entry) {
            const u8 counter = random() % 4 ? counters[random() % std::size(counters)] : byte();
            table.push_back(counter);
            if (indirect) {
                constexpr u16 pointers[] = {0xA000, 0xFFFE, 0x0200};
                const u16 pointer = pointers[random() % std::size(pointers)] + random() % 3;
                table.insert(table.end(), {lowByte(pointer), highByte(pointer)});
            } else {
                for (unsigned unit = 0; unit < (counter > 0x80 ? counter - 0x80u : 1u) * unitSize; ++unit)
                    table.push_back(byte());
            }
        }
        table.push_back(0);

        // Data in ROM at $A000 and $FFFE; in work RAM in bank $00, and in the data bank $7F. The table goes over it.
        for (unsigned index = 0; index < 0x400; ++index) {
            romBuffer[0x2000 + index] = byte();
            workRam[0x0200 + index] = byte();
            workRam[0x1A000 + index] = byte();
        }
        romBuffer[0x7FFE] = byte();
        romBuffer[0x7FFF] = byte();
        for (std::size_t index = 0; index < table.size(); ++index) {
            const u16 address = start + index;
            (bank == 0x00 && address >= 0x8000 ? romBuffer[address - 0x8000] : workRam[address]) = table[index];
        }
        setChannel(3, control, spyPort, start);
        writeRegister(0x4334, {bank});
        writeRegister(0x4337, {random() % 2 ? u8{0x00} : u8{0x7F}});
    }

    // What channel 3 sends on each line of a frame, and its registers after each line.
    static std::string hdmaFrameTrace() {
        io.hdmaEnable = 1 << 3;
        initHdmaFrame();
        std::string trace;
        for (int line = 0; line < 262; ++line) {
            runHdmaLine();
            trace += std::exchange(traffic, "");
            for (u16 address = 0x4330; address <= 0x433A; ++address)
                trace += std::to_string(readIoRegister(address)) + ',';
            trace += io.hdmaActiveMask ? "|" : "-|";
        }
        return trace;
    }

    RunningMachine machine;
};

// The console's eight modes, of which the last three repeat others: 5 is mode 1 twice, 6 is mode 2 and 7 is mode 3.
TEST_F(Dma, SendsABlockToTheRegistersOfItsMode) {
    const std::pair<u8, std::string_view> cases[] = {
        {0x00, "0:01 0:02 0:03 0:04 0:05 "}, {0x01, "0:01 1:02 0:03 1:04 0:05 "}, {0x02, "0:01 0:02 0:03 0:04 0:05 "},
        {0x03, "0:01 0:02 1:03 1:04 0:05 "}, {0x04, "0:01 1:02 2:03 3:04 0:05 "}, {0x05, "0:01 1:02 0:03 1:04 0:05 "},
        {0x06, "0:01 0:02 0:03 0:04 0:05 "}, {0x07, "0:01 0:02 1:03 1:04 0:05 "}, {0x19, "0:01 1:01 0:01 1:01 0:01 "},
        {0x10, "0:01 0:00 0:ff 0:fe 0:fd "},
    };
    for (const auto& [control, expected] : cases) {
        setChannel(0, control, spyPort, 0x0001, 5);
        writeRegister(0x420B, {1});
        EXPECT_EQ(std::exchange(traffic, ""), expected) << int{control};
    }
    EXPECT_EQ(readRegisterPair(0x4302), 0xFFFC);
    EXPECT_EQ(readRegisterPair(0x4304), 0x007E); // the bank stays, and the count is used up
}

TEST_F(Dma, FillsAllOfVramForACountOfZeroAndReadsItBackOnALaterChannel) {
    setChannel(1, 0x01, 0x18, 0x0000, 0);
    setChannel(6, 0x81, 0x39, 0x5000, 6);
    writeRegister(0x2115, {0x80});
    writeRegisterPair(0x2116, 0);
    const Bytes source(&workRam[0], &workRam[vramSize]);
    writeRegister(0x420B, {0b0100'0010});

    EXPECT_TRUE(std::ranges::equal(vram, source));
    EXPECT_EQ(Bytes(&workRam[0x5000], &workRam[0x5007]), (Bytes{0, 1, 0, 1, 2, 3, 6})); // the first word comes twice
}

// The S-DD1 decompresses only into a transfer that reads one address over and over.
TEST_F(Dma, MarksOnlyAFixedTransferToTheRegistersWhileItRuns) {
    static std::vector<bool> seen;
    ioWriteTable[0x21F0] = [](u16, u8) { seen.push_back(io.fixedSourceDmaFlag); };
    ioReadTable[0x21F0] = [](u16) -> u8 {
        seen.push_back(io.fixedSourceDmaFlag);
        return 0;
    };
    for (const auto& [control, expected] :
         {std::pair{0x08, true}, {0x18, true}, {0x00, false}, {0x10, false}, {0x88, false}, {0x80, false}}) {
        seen.clear();
        setChannel(0, control, spyPort, 0x2000, 2);
        writeRegister(0x420B, {1});
        EXPECT_EQ(seen, (std::vector<bool>{expected, expected})) << int{control};
        EXPECT_FALSE(io.fixedSourceDmaFlag) << int{control};
    }
}

// Work RAM cannot answer both buses at once: where a byte's A-bus address is work RAM, its port $2180 takes no part.
// Nothing is written through it, nothing is read from it, and its address stays; the A bus gets the bus's floating
// $80. The channel's registers end as for any transfer.
TEST_F(Dma, MovesNothingBetweenWorkRamAndItsOwnPort) {
    constexpr u32 portMemory = 0x18000;
    struct Case {
        const char* what;
        u8 control, port, bank;
        u16 address, count;
        u32 landedAt; // in work RAM, where the bytes that do move land
        Bytes landed;
        u32 portAddressAfter;
        u16 addressAfter;
    };
    const Case cases[] = {
        {"from the first bank", 0x00, 0x80, 0x7E, 0x1000, 4, portMemory, {}, portMemory, 0x1004},
        {"from the second", 0x00, 0x80, 0x7F, 0xFFFF, 2, portMemory, {}, portMemory, 0x0001},
        {"from ROM, and on past the end of the bank into work RAM",
         0x00,
         0x80,
         0x00,
         0xFFFE,
         4,
         portMemory,
         {0xE1, 0xE2},
         portMemory + 2,
         0x0002},
        {"down from ROM", 0x10, 0x80, 0x80, 0x8001, 2, portMemory, {0xA2, 0xA1}, portMemory + 2, 0x7FFF},
        {"to $2180 and $2181, of which only the address register is written",
         0x01,
         0x80,
         0x7E,
         0x1000,
         2,
         0,
         {},
         portMemory + 0x01,
         0x1002},
        {"to the first bank", 0x80, 0x80, 0x7E, 0x3000, 3, 0x3000, {0x80, 0x80, 0x80}, portMemory, 0x3003},
        {"to a system bank, and on into the registers",
         0x80,
         0x80,
         0x00,
         0x1FFF,
         3,
         0x1FFF,
         {0x80},
         portMemory + 2,
         0x2002},
    };
    std::ranges::copy(Bytes{0xA1, 0xA2}, &romBuffer[0x0000]); // $00:8000
    std::ranges::copy(Bytes{0xE1, 0xE2}, &romBuffer[0x7FFE]); // $00:FFFE
    for (const Case& which : cases) {
        std::ranges::copy(Bytes{0xB1, 0xB2, 0xB3, 0xB4}, &workRam[portMemory]);
        writeRegisterPair(0x2181, portMemory & 0xFFFF);
        writeRegister(0x2183, {portMemory >> 16});
        Bytes expected(workRam.begin(), workRam.end());
        std::ranges::copy(which.landed, &expected[which.landedAt]);
        setChannel(2, which.control, which.port, which.address, which.count);
        writeRegister(0x4324, {which.bank});
        writeRegister(0x420B, {1 << 2});

        EXPECT_TRUE(std::ranges::equal(workRam, expected)) << which.what;
        EXPECT_EQ(io.wramPortAddress, which.portAddressAfter) << which.what;
        EXPECT_EQ(readRegisterPair(0x4322), which.addressAfter) << which.what;
        EXPECT_EQ(readRegisterPair(0x4325), 0) << which.what;
    }
}

// A run of plain memory in a system bank ends with work RAM's mirror at $1FFF: from $2000 on the bus has registers.
TEST_F(Dma, ReadsTheRegistersAfterWorkRamThroughTheirHandlers) {
    ioReadTable[0x2000] = [](u16) -> u8 { return 0xC0; };
    for (const bool throughTheBus : {false, true}) {
        shortcutsOff[static_cast<std::size_t>(Shortcut::plainMemory)] = throughTheBus;
        setChannel(0, 0x00, spyPort, 0x1FFE, 3);
        writeRegister(0x4304, {0x00});
        writeRegister(0x420B, {1});
        EXPECT_EQ(std::exchange(traffic, ""), "0:fe 0:ff 0:c0 ") << throughTheBus;

        // A unit of HDMA, from a table whose entry starts at $1FFC.
        workRam[0x1FFC] = 0x01;
        setChannel(3, 0x04, spyPort, 0x1FFC);
        writeRegister(0x4334, {0x00});
        io.hdmaEnable = 1 << 3;
        initHdmaFrame();
        runHdmaLine();
        EXPECT_EQ(std::exchange(traffic, ""), "0:fd 1:fe 2:ff 3:c0 ") << throughTheBus;
    }
    shortcutsOff[static_cast<std::size_t>(Shortcut::plainMemory)] = false;
}

// While SCNT has the SA-1's IRQ vector at $00:FFEE, the cartridge answers with it for every read there, a transfer's
// as well, read through the bus or straight.
TEST_F(Dma, ReadsTheSa1sVectorWhereItReplacesTheHeaders) {
    machine.insert(idleImage(0x8000, 0x35));
    ioWriteTable.install(0x21F0, 0x21F3, spy);
    romBuffer[0x7FEC] = 0x11;
    romBuffer[0x7FED] = 0x22;
    writeRegister(0x220E, {0x78});
    writeRegister(0x220F, {0x56});
    writeRegister(0x2209, {0x40});
    for (const bool throughTheBus : {false, true}) {
        shortcutsOff[static_cast<std::size_t>(Shortcut::plainMemory)] = throughTheBus;
        setChannel(0, 0x00, spyPort, 0xFFEC, 4);
        writeRegister(0x4304, {0x00});
        writeRegister(0x420B, {1});
        EXPECT_EQ(std::exchange(traffic, ""), "0:11 0:22 0:78 0:56 ") << throughTheBus;
    }
    shortcutsOff[static_cast<std::size_t>(Shortcut::plainMemory)] = false;
}

TEST_F(Dma, CannotStartItself) {
    setChannel(0, 0x88, 0x3E, 0x420B, 1); // STAT77, which reads 1, to MDMAEN
    writeRegister(0x4304, {0x00});
    writeRegister(0x420B, {1});

    setChannel(0, 0x00, spyPort, 0x0007, 1);
    writeRegister(0x420B, {1});
    EXPECT_EQ(traffic, "0:07 ");
}

// Transfers without end no longer hold a frame: the program quits at the first vertical blank, where it polls.
TEST_F(Dma, LetsTheProgramQuitWhileTransfersGoOnWithoutEnd) {
    const Bytes program = {0xA9, 0xFF, 0x8D, 0x0B, 0x42, 0x80, 0xFB}; // start all channels, again and again
    std::ranges::copy(program, romBuffer.begin());
    cpuProgramCounter = 0x8000;
    platform::requestQuit();
    EXPECT_THROW(machine.runFrames(1), platform::Quit);
    EXPECT_EQ(scheduler.currentScanline, io.lastVisibleLine);
}

// A program whose NMI starts `starts` transfers of 4 KiB to $21F0, one after another, and then writes $21F1.
Bytes transfersInEachNmi(u8 starts, bool pal) {
    Bytes image = idleImage();
    std::ranges::copy(Bytes{0xA9, 0x80, 0x8D, 0x00, 0x42, 0x80, 0xFE}, &image[0x0000]); // NMITIMEN, then wait
    const Bytes nmi = {
        0xA2, starts,       // LDX #starts
        0xA9, 0x10,         // LDA #$10
        0x8D, 0x06,   0x43, // STA DAS0H: 4 KiB
        0xA9, 0x01,         // LDA #1
        0x8D, 0x0B,   0x42, // STA MDMAEN
        0xCA,               // DEX
        0xD0, 0xF3,         // BNE to LDA #$10
        0x8D, 0xF1,   0x21, // STA $21F1
        0x40,               // RTI
    };
    std::ranges::copy(nmi, &image[0x0100]);
    store16(&image[0x7FFA], 0x8100); // the NMI vector
    store16(&image[0x7FFC], 0x8000); // and RESET
    image[0x7FD9] = pal ? 2 : 1;
    return image;
}

// The console moves a byte every 8 master cycles, and a line lasts 1364 of them. A frame here is 262 lines and a half
// (NTSC) or 314 and a half (PAL): 44,756 or 53,622 bytes' time. Transfers up to that take no time; past it, each
// byte takes its own, and the program waits for them: 4 KiB is 24 lines.
TEST_F(Dma, TakesTheTimeOfTheBytesThatDoNotFitInAFrame) {
    struct Case {
        bool pal;
        u8 starts;
        std::size_t free;      // the starts that take no time: those that fit in a frame, and the one that begins past
        int afterTheFirstFree; // lines after the last free start, to the next start or to the end
        int afterTheOthers;    // lines after each of the others
    };
    const Case cases[] = {
        {false, 10, 10, 0, 0},                        // 40,960 bytes
        {false, 12, 11, 2, 24},                       // 45,056 bytes are 300 over, 1.76 lines
        {false, 14, 11, 2, 24}, {true, 13, 13, 0, 0}, // 53,248 bytes
        {true, 14, 14, 22, 0},                        // 57,344 bytes are 3,722 over, 21.8 lines
    };
    static int bytesSent = 0;
    static int endLine = 0;
    for (const Case& which : cases) {
        machine.insert(transfersInEachNmi(which.starts, which.pal));
        ioWriteTable[0x21F0] = [](u16, u8) {
            if (bytesSent++ % 0x1000 == 0)
                lines.push_back(scheduler.currentScanline);
        };
        ioWriteTable[0x21F1] = [](u16, u8) { endLine = scheduler.currentScanline; };
        setChannel(0, 0x00, spyPort, 0x0000);
        machine.runFrames(2);
        lines.clear();
        bytesSent = 0;
        machine.runFrames(1);

        const std::string what = std::string(which.pal ? "PAL, " : "NTSC, ") + std::to_string(which.starts);
        ASSERT_EQ(lines.size(), which.starts) << what;
        std::vector<int> gaps;
        const auto linesFrom = [&](int from, int to) {
            return (to - from + scheduler.totalLines + 1) % (scheduler.totalLines + 1);
        };
        for (std::size_t start = 1; start < lines.size(); ++start)
            gaps.push_back(linesFrom(lines[start - 1], lines[start]));
        gaps.push_back(linesFrom(lines.back(), endLine));
        for (std::size_t gap = 0; gap < gaps.size(); ++gap) {
            const std::size_t start = gap + 1;
            const int expected = start < which.free    ? 0
                                 : start == which.free ? which.afterTheFirstFree
                                                       : which.afterTheOthers;
            // The program's own instructions take a line, at most, of the frame.
            EXPECT_NEAR(gaps[gap], expected, 1) << what << ", after start " << gap + 1;
        }
    }
}

// A long transfer holds the program, and its NMI waits for the end: the console takes the last one then. The program
// counts, or waits for its NMI as a game does.
TEST_F(Dma, LetsTheFramesPassWhileTransfersBeyondAFrameTakeTheirTime) {
    const Bytes start = {
        0xA9, 0x80, 0x8D, 0x00, 0x42, // NMITIMEN
        0xA9, 0xFF, 0x8D, 0x0B, 0x42, // all eight channels, of 64 KiB each
    };
    const std::pair<const char*, Bytes> programs[] = {
        {"counting", {0xE6, 0x10, 0x80, 0xFC}},                        // INC $10, again and again
        {"waiting", {0xA5, 0x11, 0xF0, 0xFC, 0xE6, 0x10, 0x80, 0xFC}}, // until an NMI has come
    };
    for (const auto& [what, then] : programs) {
        Bytes image = idleImage();
        std::ranges::copy(start, &image[0x0000]);
        std::ranges::copy(then, &image[start.size()]);
        std::ranges::copy(Bytes{0xE6, 0x11, 0x40}, &image[0x0100]); // the NMI counts
        store16(&image[0x7FFA], 0x8100);
        store16(&image[0x7FFC], 0x8000);
        machine.insert(image);
        for (int channel = 0; channel < 8; ++channel)
            setChannel(channel, 0x00, spyPort, 0x0000);
        workRam[0x10] = workRam[0x11] = 0;

        // 524,288 bytes, of which a frame's time is free: 479,532 bytes owe 2,812 lines and a half from line 0. Each
        // run goes through a vertical blank and stops at the next, on line 224 of its frame: the tenth at line 2,849.
        int frames = 0;
        for (; workRam[0x10] == 0 && frames < 20; ++frames)
            machine.runFrames(1);
        EXPECT_EQ(frames, 10) << what;
        EXPECT_EQ(workRam[0x11], 1) << what;
    }
}

// A game found waiting for its NMI gets an instruction a line; one that waits for transfers there is not idle, and
// each of its lines goes to them: 262 and a half lines of 162 units a frame.
TEST_F(Dma, GivesEveryLineToTheTransfersEvenInTheWaitLoop) {
    Bytes image = idleImage();
    const Bytes program = {
        0xA9, 0xFF, 0x8D, 0x0B, 0x42, // all eight channels, of 64 KiB each
        0xA5, 0x11, 0xF0, 0xFC,       // and wait for an NMI, which never comes
    };
    std::ranges::copy(program, &image[0x0000]);
    store16(&image[0x7FFC], 0x8000);
    machine.insert(image);
    for (int channel = 0; channel < 8; ++channel)
        setChannel(channel, 0x00, spyPort, 0x0000);
    machine.runFrames(1);
    const auto loop = reinterpret_cast<std::uintptr_t>(bankBaseHigh[0] + 0x8005);
    idleWaitDetector = {
        .idlePcLow = loop, .idlePcHigh = loop + 3, .idleNmiSamples = samplesWhenArmed, .idleThresholdLine = 10};
    const u32 owed = io.transferTime.owedCycles;
    machine.runFrames(1);
    EXPECT_EQ(idleWaitDetector.idleState, IdleState::searching);
    EXPECT_EQ(owed - io.transferTime.owedCycles, 42'525u);
}

// Transfers without end go no faster than the console's: the time that they still take when a frame starts is
// part of that frame. Over twenty frames of 262 lines and a half, at 1364 master cycles a line and 8 a byte, some
// 895,125 bytes go; more can only be the frame that is free ahead, less only the one start that waits.
TEST_F(Dma, MovesAByteEveryEightMasterCyclesAcrossTheFrames) {
    Bytes image = idleImage();
    std::ranges::copy(Bytes{0xA9, 0x01, 0x8D, 0x0B, 0x42, 0x80, 0xFB}, &image[0x0000]); // start 64 KiB, again
    store16(&image[0x7FFC], 0x8000);
    machine.insert(image);
    static u32 bytesSent = 0;
    ioWriteTable[0x21F0] = [](u16, u8) { ++bytesSent; };
    setChannel(0, 0x00, spyPort, 0x0000);
    machine.runFrames(3);
    bytesSent = 0;
    constexpr u32 frames = 20;
    machine.runFrames(frames);
    constexpr u32 expected = frames * 2625 * 1364 / 80;
    EXPECT_LE(bytesSent, expected + 44'756);
    EXPECT_GE(bytesSent, expected - 0x10000);
}

// The debugger's steps do not wait for transfers: the NMI that they held for their end is entered by the first step
// after the run stops, and not again when the run goes on and they end. The run stops just before vertical blank,
// whose own NMI a later step enters.
TEST_F(Dma, EntersTheNmiHeldByTransfersAtTheDebuggersFirstStep) {
    Bytes image = idleImage();
    const Bytes program = {
        0xA9, 0x80, 0x8D, 0x00, 0x42, // NMITIMEN
        0xA9, 0xFF, 0x8D, 0x0B, 0x42, // all eight channels, of 64 KiB each: ten frames and more
        0x80, 0xFE,                   // and wait
    };
    std::ranges::copy(program, &image[0x0000]);
    std::ranges::copy(Bytes{0xE6, 0x11, 0x9C, 0x00, 0x42, 0x40}, &image[0x0100]); // count, NMITIMEN off, RTI
    store16(&image[0x7FFA], 0x8100);
    store16(&image[0x7FFC], 0x8000);
    machine.insert(image);
    for (int channel = 0; channel < 8; ++channel)
        setChannel(channel, 0x00, spyPort, 0x0000);
    workRam[0x11] = 0;
    machine.runFrames(2);
    ASSERT_TRUE(io.transferTime.nmiHeld);
    ASSERT_NE(io.transferTime.owedCycles, 0u);

    stepper.debuggerStepping = true;
    stepOneInstruction();
    EXPECT_TRUE(std::exchange(stepper.stepNmiTaken, false));
    EXPECT_EQ(cpuProgramCounter & 0xFFFF, 0x8100u);
    int entered = 1;
    for (int step = 0; step < 10; ++step) {
        stepOneInstruction();
        entered += std::exchange(stepper.stepNmiTaken, false);
    }
    machine.runFrames(20);
    EXPECT_EQ(io.transferTime.owedCycles, 0u);
    EXPECT_EQ(workRam[0x11], entered);
}

TEST_F(Dma, WalksDirectHdmaTables) {
    EXPECT_EQ(runTable(0, {0x03, 0xA1, 0x82, 0xB1, 0xB2, 0x01, 0xC1, 0x00, 0x01, 0xEE}, 8),
              "0:a1 |||0:b1 |0:b2 |0:c1 |||");
    EXPECT_EQ(readRegisterPair(0x4338), 0x1008);
    EXPECT_EQ(runTable(3, {0x81, 1, 2, 3, 4, 0x02, 5, 6, 7, 8, 0x00}, 4),
              "0:01 0:02 1:03 1:04 |0:05 0:06 1:07 1:08 |||");
    EXPECT_EQ(runTable(2, {0x80, 1, 2, 0x01, 3, 4, 0x00}, 129), "0:01 0:02 " + std::string(128, '|') + "0:03 0:04 |");
}

TEST_F(Dma, WalksIndirectHdmaTables) {
    workRam[0x10030] = 0x99; // in the data bank only
    EXPECT_EQ(runTable(0x41, {0x02, 0x30, 0x00, 0x82, 0x50, 0x00, 0x01, 0x70, 0x00, 0x00}, 7),
              "0:99 1:31 ||0:50 1:51 |0:52 1:53 |0:70 1:71 |||");
}

// Modes 5, 6 and 7 send the units of modes 1, 2 and 3, and mode 5's unit is two of mode 1's.
TEST_F(Dma, SendsTheHdmaUnitsOfTheModesThatRepeatOthers) {
    const Bytes table = {0x82, 1, 2, 3, 4, 5, 6, 7, 8, 0x01, 9, 10, 11, 12, 0x00};
    EXPECT_EQ(runTable(5, table, 3), "0:01 1:02 0:03 1:04 |0:05 1:06 0:07 1:08 |0:09 1:0a 0:0b 1:0c |");
    // Two units of two bytes, and then an entry of five lines at the fifth byte.
    EXPECT_EQ(runTable(6, table, 3), "0:01 0:02 |0:03 0:04 |0:06 0:07 |");
    EXPECT_EQ(runTable(7, table, 3), "0:01 0:02 1:03 1:04 |0:05 0:06 1:07 1:08 |0:09 0:0a 1:0b 1:0c |");
    EXPECT_EQ(runTable(7, table, 3, true), "0:01 0:02 1:03 1:04 |0:05 0:06 1:07 1:08 |0:09 0:0a 1:0b 1:0c |");
}

// HDMA reads its units on the A bus too: one that lies in work RAM passes its port by, which keeps its address.
TEST_F(Dma, SendsNoHdmaUnitFromWorkRamToItsPort) {
    constexpr u32 portMemory = 0x18000;
    struct Case {
        const char* what;
        u8 control, bank, dataBank;
        u16 address;
        Bytes table;
        Bytes landed; // at the port's address
    };
    const Case cases[] = {
        {"from a table in work RAM", 0x00, 0x7E, 0x00, 0x1000, {0x82, 0x11, 0x22, 0x01, 0x33, 0x00}, {}},
        {"from a table in the work RAM of a system bank", 0x00, 0x00, 0x00, 0x1000, {0x81, 0x11, 0x00}, {}},
        {"from data in work RAM", 0x40, 0x00, 0x7F, 0x9000, {0x82, 0x00, 0x30, 0x00}, {}},
        {"from a table in ROM", 0x00, 0x00, 0x00, 0x9000, {0x82, 0x11, 0x22, 0x01, 0x33, 0x00}, {0x11, 0x22, 0x33}},
        {"from data in ROM", 0x40, 0x7E, 0x00, 0x1000, {0x82, 0x00, 0xA0, 0x00}, {0xD1, 0xD2}},
    };
    std::ranges::copy(Bytes{0xD1, 0xD2}, &romBuffer[0x2000]); // $00:A000
    for (const Case& which : cases)
        for (int paths = 0; paths < 4; ++paths) {
            shortcutsOff[static_cast<std::size_t>(Shortcut::plainMemory)] = paths & 1;
            shortcutsOff[static_cast<std::size_t>(Shortcut::hdmaUnitSenders)] = paths & 2;
            std::ranges::copy(which.table, which.bank == 0x00 && which.address >= 0x8000
                                               ? &romBuffer[which.address - 0x8000]
                                               : &workRam[(which.bank & 1) * 0x10000 + which.address]);
            std::ranges::copy(Bytes{0xB1, 0xB2, 0xB3}, &workRam[portMemory]);
            writeRegisterPair(0x2181, portMemory & 0xFFFF);
            writeRegister(0x2183, {portMemory >> 16});
            Bytes expected(workRam.begin(), workRam.end());
            std::ranges::copy(which.landed, &expected[portMemory]);
            setChannel(3, which.control, 0x80, which.address);
            writeRegister(0x4334, {which.bank});
            writeRegister(0x4337, {which.dataBank});
            io.hdmaEnable = 1 << 3;
            initHdmaFrame();
            for (int line = 0; line < 3; ++line)
                runHdmaLine();

            EXPECT_TRUE(std::ranges::equal(workRam, expected)) << which.what << ", paths " << paths;
            EXPECT_EQ(io.wramPortAddress, portMemory + which.landed.size()) << which.what << ", paths " << paths;
        }
    shortcutsOff = {};
}

// Units in ROM take a way of their own, which must come to what the bus gives.
TEST_F(Dma, SendsTheSameUnitsFromRomAsFromWorkRam) {
    std::ranges::copy(Bytes{0xD1, 0xD2, 0xD3, 0xD4}, &romBuffer[0x1100]); // $00:9100
    std::ranges::copy(Bytes{0xD1, 0xD2, 0xD3, 0xD4}, &workRam[0x19100]);  // $7F:9100
    for (const bool inRom : {false, true}) {
        EXPECT_EQ(runTable(3, {0x82, 1, 2, 3, 4, 5, 6, 7, 8, 0x01, 9, 10, 11, 12, 0x00}, 4, inRom),
                  "0:01 0:02 1:03 1:04 |0:05 0:06 1:07 1:08 |0:09 0:0a 1:0b 1:0c ||")
            << inRom;
        EXPECT_EQ(runTable(0, {0x83, 0xA1, 0xA2, 0xA3, 0x00}, 4, inRom), "0:a1 |0:a2 |0:a3 ||") << inRom;
        EXPECT_EQ(readRegisterPair(0x4338), inRom ? 0x9005 : 0x1005);

        // The data of an indirect table in the bank of the table: ROM, or the second bank of work RAM.
        std::ranges::copy(Bytes{0x82, 0x00, 0x91, 0x00}, inRom ? &romBuffer[0x1000] : &workRam[0x1000]);
        setChannel(3, 0x41, spyPort, inRom ? 0x9000 : 0x1000);
        writeRegister(0x4337, {inRom ? u8{0x00} : u8{0x7F}});
        if (inRom)
            writeRegister(0x4334, {0x00});
        io.hdmaEnable = 1 << 3;
        initHdmaFrame();
        for (int line = 0; line < 2; ++line, traffic += '|')
            runHdmaLine();
        EXPECT_EQ(std::exchange(traffic, ""), "0:d1 1:d2 |0:d3 1:d4 |") << inRom;
        EXPECT_EQ(readRegisterPair(0x4335), 0x9104) << inRom;
    }
}

// At $FFFF the address wraps to $0000 of the same bank, which in bank $00 is work RAM: a unit or a block may begin in
// ROM and end in RAM.
TEST_F(Dma, ReadsEachByteOfARomTableOrBlockWhereTheBusHasItAcrossTheEndOfTheBank) {
    std::ranges::copy(Bytes{0x81, 0xA1, 0xA2, 0x01, 0xB1}, &romBuffer[0x7FFB]); // $00:FFFB-$00:FFFF
    setChannel(3, 0x01, spyPort, 0xFFFB);
    writeRegister(0x4334, {0x00});
    io.hdmaEnable = 1 << 3;
    initHdmaFrame();
    for (int line = 0; line < 3; ++line, traffic += '|')
        runHdmaLine();
    // Work RAM holds its own addresses: the entry at $0001 is one line with the unit $02 $03.
    EXPECT_EQ(std::exchange(traffic, ""), "0:a1 1:a2 |0:b1 1:00 |0:02 1:03 |");

    setChannel(0, 0x00, spyPort, 0xFFFE, 4);
    writeRegister(0x4304, {0x00});
    writeRegister(0x420B, {1});
    EXPECT_EQ(traffic, "0:01 0:b1 0:00 0:01 ");
    EXPECT_EQ(readRegisterPair(0x4302), 0x0002);
}

// HDMA's senders by unit size come to what the console's rule, a byte at a time, does: the same bytes to the same
// registers in the same order, and the same registers after every line. In every mode, direct and indirect, with
// plain memory read straight or through the bus.
TEST_F(Dma, SendsHdmaUnitsByTheirSizeAsTheRuleDoes) {
    std::mt19937 random(25);
    auto& byTheRule = shortcutsOff[static_cast<std::size_t>(Shortcut::hdmaUnitSenders)];
    auto& throughTheBus = shortcutsOff[static_cast<std::size_t>(Shortcut::plainMemory)];
    for (int round = 0; round < 320; ++round) {
        const u8 control = (round % 8) | (round / 8 % 2 ? 0x40 : 0x00);
        writeRandomHdmaTable(control, random);
        throughTheBus = round / 16 % 2;
        byTheRule = true;
        const std::string expected = hdmaFrameTrace();
        byTheRule = false;
        EXPECT_EQ(hdmaFrameTrace(), expected) << "round " << round << ", DMAP " << +control;
        EXPECT_NE(expected.find(':'), std::string::npos) << "round " << round; // it sent something
    }
    throughTheBus = false;
}

TEST_F(Dma, RestartsHdmaOnlyDuringThePictureAndFollowsAChangeOfPort) {
    runTable(0, {0x85, 1, 2, 3, 4, 5, 0x00}, 1);
    const auto enableOnLine = [](u16 line) {
        scheduler.currentScanline = line;
        writeRegister(0x420C, {1 << 3});
        runHdmaLine();
    };
    enableOnLine(224);
    enableOnLine(223);
    quirks.hdmaStartAtFrameOnly = true;
    enableOnLine(223);
    writeRegister(0x4331, {spyPort + 2});
    runHdmaLine();
    EXPECT_EQ(traffic, "0:02 0:01 0:02 2:03 ");
}

void noteLine(u16, u8) { lines.push_back(scheduler.currentScanline); }

// The lines from `first` to `last`, and the picture's last line three times.
std::vector<int> hdmaLines(int first, int last = 222) {
    std::vector<int> expected(last - first + 1);
    std::iota(expected.begin(), expected.end(), first);
    expected.insert(expected.end(), {224, 224, 224});
    return expected;
}

TEST_F(Dma, RunsHdmaOnTheDrawnLinesAndThreeTimesOnTheLast) {
    const auto linesOfFirstFrame = [&](u8 skipLines, u8 nmitimen) {
        machine.insert(idleImage());
        ioWriteTable[0x21F0] = noteLine;
        quirks.hdmaSkipLines = skipLines;
        setChannel(0, 0, spyPort, 0x1000); // work RAM is all $FF: entries that repeat for 127 lines
        writeRegister(0x4200, {nmitimen});
        writeRegister(0x420C, {1});
        session.toolsMenuRequest = ToolsMenuRequest::now;
        machine.runFrames(1);
        return std::exchange(lines, {});
    };
    EXPECT_EQ(linesOfFirstFrame(0, 0), hdmaLines(1));
    EXPECT_EQ(linesOfFirstFrame(2, 0), hdmaLines(3));
    EXPECT_EQ(linesOfFirstFrame(0, Nmitimen::vTimer), hdmaLines(1)); // VTIME 0, but this frame began without a wrap
    EXPECT_EQ(linesOfFirstFrame(2, Nmitimen::vTimer), hdmaLines(3));
}

TEST_F(Dma, StartsHdmaWithEachFrameAndRunsItBeforeEveryIrqOfThePicture) {
    std::ranges::copy(Bytes{0x58, 0x80, 0xFE, 0x40}, romBuffer.begin()); // CLI, stay; RTI
    cpuProgramCounter = 0x8000;
    interruptVectors.emulation.irq = 0x8003;
    ioWriteTable[0x21F0] = noteLine;
    workRam[0x1000] = workRam[0x1080] = 0xFF; // two entries of 127 lines
    setChannel(0, 0, spyPort, 0x1000);
    io.hdmaEnable = 1; // as if written in vertical blank
    writeRegister(0x4200, {Nmitimen::hTimer});
    machine.runFrames(1);
    std::vector<int> expected = hdmaLines(2, 223); // line 0's IRQ took line 1's step
    expected.insert(expected.begin(), 0);
    EXPECT_EQ(lines, expected);
}

std::vector<std::pair<int, u8>> writes;

void noteWrite(u16, u8 value) { writes.emplace_back(scheduler.currentScanline, value); }

// Through the frame's wrap and on to line 130, one instruction at a time as in the debugger.
void stepPastLine129() {
    bool wrapped = false;
    for (int step = 0; step < 100'000 && !(wrapped && scheduler.currentScanline >= 130); ++step) {
        const u16 line = scheduler.currentScanline;
        stepOneInstruction();
        wrapped |= scheduler.currentScanline < line;
    }
}

TEST_F(Dma, SendsEachLineItsOwnValueWhateverIrqCameAtTheFrameWrap) {
    struct Case {
        const char* irq;
        u8 nmitimen;
        int firstLine; // of the first entry's write
        bool stepped = false;
    };
    const Bytes program = {0x58, 0x80, 0xFE, 0x40}; // CLI, stay; RTI
    for (const auto [irq, nmitimen, firstLine, stepped] : {Case{"none", 0, 1},
                                                           {"V-IRQ at VTIME 0", Nmitimen::vTimer, 0},
                                                           {"H-IRQ", Nmitimen::hTimer, 0},
                                                           {"none, stepped", 0, 1, true},
                                                           {"V-IRQ at VTIME 0, stepped", Nmitimen::vTimer, 0, true}}) {
        machine.insert(idleImage());
        std::ranges::copy(program, romBuffer.begin());
        cpuProgramCounter = 0x8000;
        interruptVectors.emulation.irq = 0x8003;
        ioWriteTable[0x21F0] = noteWrite;
        machine.runFrames(1);

        // In vertical blank: $11 for lines 1 to 127, then $22 from line 128 on.
        std::ranges::copy(Bytes{0x7F, 0x11, 0x01, 0x22, 0x00}, &workRam[0x1000]);
        setChannel(0, 0, spyPort, 0x1000);
        writeRegister(0x420C, {1});
        writeRegister(0x4200, {nmitimen});
        writeRegisterPair(0x4209, 0);
        writes.clear();
        if (stepped)
            stepPastLine129();
        else
            machine.runFrames(1);

        const auto lineOf = [](u8 value) {
            const auto write = std::ranges::find(writes, value, &std::pair<int, u8>::second);
            return write == writes.end() ? -1 : write->first;
        };
        EXPECT_EQ(lineOf(0x11), firstLine) << irq; // an IRQ on line 0 draws it, with the first line's HDMA
        EXPECT_EQ(lineOf(0x22), 128) << irq;
    }
}

} // namespace
} // namespace tavro::test
