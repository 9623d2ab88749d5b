// These prove most under the sanitizers: whatever a cartridge or a state holds, the machine stays inside its
// memories and stops when it is asked to.
#include "core/bus/bus.h"
#include "core/cartridge.h"
#include "core/cpu/cpu.h"
#include "core/io/io_tables.h"
#include "core/scheduler/scheduler.h"
#include "core/scheduler/single_step.h"
#include "core/state.h"
#include "settings/config.h"
#include "support/running_machine.h"
#include "video/output_format.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace tavro::test {
namespace {

// Each layout becomes a cartridge of random bytes, built by the fixture's constructor before its
// test. Over twelve rounds, stir() throws noise at the registers and moves the CPU to a random
// place, and damage() in some rounds loads altered states. Then 500 single steps and one frame
// must return. One generator, seeded from the layout, drives it all, so a layout draws the same
// numbers on every run.
struct Layout {
    const char* name;
    u8 chips = 0;
    bool hiRom = false;
    u8 romSizeCode = 8;
    char firstLetters[3] = "ZZ";
};

// The test names are made from this text, so each layout's name must be unique and hold only
// letters, digits or underscores.
std::ostream& operator<<(std::ostream& stream, const Layout& layout) { return stream << layout.name; }

constexpr Layout layouts[] = {
    {"LoRom"},
    {"HiRom", 0, true},
    {"Large", 0, true, 0x0D},
    {"Broadcast", 0, false, 8, "BS"},
    {"SuperFx", 0x15},
    {"Sa1", 0x35},
    {"Sdd1", 0x43},
    {"C4", 0xF3},
    {"Dsp1LoRom", 0x05},
    {"Dsp1HiRom", 0x05, true},
};

class HostileCartridge : public testing::TestWithParam<Layout> {
protected:
    HostileCartridge() {
        const Layout& layout = GetParam();
        Bytes image(8 * 0x8000);
        std::ranges::generate(image, [&] { return static_cast<u8>(random()); });
        // The letters go to the LoROM header even for a HiROM layout; the fields below go to the
        // layout's own header.
        std::copy_n(layout.firstLetters, 2, &image[loRomHeader]);
        u8* const header = &image[layout.hiRom ? hiRomHeader : loRomHeader];
        header[0x16] = layout.chips;
        header[0x17] = layout.romSizeCode;
        header[0x18] = 3;
        options.forcedRomMapType = layout.hiRom ? ForcedLayout::hiRom : ForcedLayout::loRom;
        machine.insert(image);
    }

    // Random code soon halts or spins, and seldom finds a register: so it is helped along between frames.
    void stir() {
        constexpr std::pair<u16, u16> areas[] = {{0x2100, 0x100}, {0x2200, 0x110}, {0x3000, 0x40}, {0x4016, 2},
                                                 {0x4200, 0x20},  {0x4300, 0x80},  {0x4800, 8},    {0x7F40, 0xC0}};
        loadRunContext();
        for (int access = 0; access < 400; ++access) {
            const auto [first, count] = areas[random() % std::size(areas)];
            const u16 address = first + random() % count;
            // $420B gets a single bit, so one write starts one DMA channel at most, not several.
            writeBusByte(0, address, address == 0x420B ? 1 << random() % 8 : random());
            std::ignore = readBusWord(0, address);
        }
        cpuRegisters.pb = random();
        // Bank 0 half the time, so that absolute addresses in the random code can reach the
        // registers.
        cpuRegisters.db = random() % 2 ? 0 : random();
        cpuRegisters.d = random();
        cpuProgramCounter = random();
        waiState = WaiState::running;
        scheduler.soundRunning = random() % 2;
        options.deferredRendererEnabled = random() % 2;
        outputFormat.sixteenBitOutput = random() % 2;
    }

    // Changes bytes of a block for as long as it stays acceptable.
    void damage(std::size_t size, void (*write)(ByteSpan), bool (*isValid)(ByteView), void (*read)(ByteView)) {
        Bytes block(size);
        write(block);
        // A refused change is undone at once, so later changes build on an acceptable block and
        // read() gets one.
        for (int change = 0; change < 100; ++change) {
            u8& byte = block[random() % std::min<std::size_t>(size, 464)];
            const u8 previous = std::exchange(byte, random());
            if (!isValid(block))
                byte = previous;
        }
        read(block);
    }

    // 256 exceeds any sum of the other two here, so HiROM seeds stand apart: Dsp1LoRom gets 5 + 8
    // = 13, Dsp1HiRom 269. LoRom and Broadcast share seed 8, and differ only in their letters.
    std::mt19937 random{GetParam().chips + GetParam().romSizeCode + 256u * GetParam().hiRom};
    RunningMachine machine;
};

TEST_P(HostileCartridge, RunsAndStops) {
    for (int round = 0; round < 12; ++round) {
        stir();
        // Rounds 2, 5, 8 and 11.
        if (round % 3 == 2) {
            damage(cpuStateSize, writeCpuState, isValidCpuState, readCpuState);
            damage(ioStateSize, writeIoState, isValidIoState, readIoState);
            restoreStateDerivedRegisters();
        }
        stepper.debuggerStepping = true;
        for (int step = 0; step < 500; ++step)
            stepOneInstruction();
        EXPECT_EQ(machine.runFrames(1), LoopExit::hotKey);
    }
    // The single steps must add no frames to the count.
    EXPECT_EQ(machine.frames, 12);
}

INSTANTIATE_TEST_SUITE_P(, HostileCartridge, testing::ValuesIn(layouts), testing::PrintToStringParamName());

} // namespace
} // namespace tavro::test
