/*
 * Checks which memory stands behind the bus addresses for several kinds of cartridge, and that
 * code is fetched from the same memory as data. A test inserts a bare cartridge, which settles the
 * map, then either plants bytes in a buffer and reads them through the bus, or writes through the
 * bus and looks in the buffer. For code it compares the window that a processor fetches from, or
 * runs a few instructions. The buffers, registers and mode flags are globals shared by the tests,
 * so these lean on the insertion for a known start, and sa1Running has to be put back by hand.
 */
#include "chips/sa1/sa1_cpu.h"
#include "core/bus/bus.h"
#include "core/cpu/cpu.h"
#include "core/cpu/main_cpu.h"
#include "core/joypads.h"
#include "settings/gui_settings.h"
#include "support/bare_bus.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavro::test {
namespace {

constexpr Cartridge hiRomCartridge{.romMapType = RomMapType::hiRom};
// Differs from hiRomCartridge in the size code alone, so that code is what has to select
// RomLayout::large.
constexpr Cartridge largeCartridge{.romMapType = RomMapType::hiRom, .romSizeCode = 0x0D};
constexpr Cartridge superFxCartridge{
    .romMapType = RomMapType::loRom, .sramSize = 0x800, .sramMask = 0x7FF, .superFxPresent = true};
constexpr Cartridge sdd1Cartridge{.romMapType = RomMapType::loRom, .sdd1Present = true};

// The bits from 16 up are the bank, and the low 16 are the address within it: 0x7E1FFF is bank
// 0x7E, address 0x1FFF.
u8 byteAt(u32 address) { return readBusByte(address >> 16, address); }
u16 wordAt(u32 address) { return readBusWord(address >> 16, address); }
void writeWord(u32 address, u16 value) { writeBusWord(address >> 16, address, value); }

// The BS layout is told by these two letters in the image, since its row below has the same
// plainCartridge as the LoROM row.
Bytes bsImage() {
    Bytes image(0x8000);
    place(image, loRomHeader, {'B', 'S'});
    return image;
}

struct Layout {
    RomLayout layout;
    Cartridge kind;
    std::vector<std::pair<u32, u32>> offsets; // from the bus to the image
    Bytes image = {};
};

// The rows pick places where the layouts part. In LoROM, 0x81FFFE is the second 32K block, 0x8000
// + 0x7FFE = 0xFFFE. The low half of bank 0x40 shows the same block as its upper half, at
// 0x200000, but bank 0xC0 counts straight on from the address: 0x40 * 0x8000 + 0x1234 - 0x8000 =
// 0x1F9234.
const Layout layouts[] = {
    {RomLayout::loRom,
     plainCartridge,
     {{0x008000, 0}, {0x81FFFE, 0xFFFE}, {0x400000, 0x200000}, {0x418000, 0x208000}, {0xC01234, 0x1F9234}}},
    {RomLayout::hiRom, hiRomCartridge, {{0x008000, 0x8000}, {0xC00000, 0}, {0x411234, 0x11234}, {0xFFFFFE, 0x3FFFFE}}},
    {RomLayout::large,
     largeCartridge,
     {{0x818000, 0x8000}, {0x410000, 0x108000}, {0x418000, 0x8000}, {0xC10000, 0x210000}, {0xFFFFFE, 0x5FFFFE}}},
    {RomLayout::bs, plainCartridge, {{0x818000, 0x8000}, {0xC10000, 0x10000}, {0x400000, 0x200000}}, bsImage()},
    {RomLayout::superFx, superFxCartridge, {{0x018000, 0x18000}, {0x410000, 0x28000}, {0xC1FFFE, 0x37FFE}}},
    {RomLayout::sa1, sa1Cartridge, {{0x218000, 0x108000}, {0x808000, 0x200000}, {0xD11234, 0x111234}}},
    {RomLayout::sdd1, sdd1Cartridge, {{0x818000, 0x8000}, {0x411234, 0x11234}, {0xD11234, 0x111234}}},
};

TEST(MemoryMap, ShowsTheImageAsEachLayoutHasIt) {
    for (const auto& [layout, kind, offsets, image] : layouts) {
        ASSERT_EQ(insertBareCartridge(kind, image), layout);
        for (const auto& [address, offset] : offsets) {
            SCOPED_TRACE(testing::Message() << "layout " << static_cast<int>(layout) << " at " << std::hex << address);
            store16(&romBuffer[offset], 0x1234);
            // ROM must ignore this write, or the reads below would find 0.
            writeWord(address, 0);
            EXPECT_EQ(wordAt(address), 0x1234);
            // Words are little-endian, so the high byte of 0x1234 is at the next address.
            EXPECT_EQ(byteAt(address + 1), 0x12);
            // Wipes the mark, so that a later address wrongly mapped to this offset cannot pass on
            // it.
            store16(&romBuffer[offset], 0xFFFF);
        }
    }
}

TEST(MemoryMap, LeavesRoomForAWholeBankBehindEveryBase) {
    for (const Layout& layout : layouts) {
        insertBareCartridge(layout.kind, layout.image);
        for (unsigned bank = 0; bank < 256; ++bank)
            for (const u16 pc : {0x0000, 0x3000, 0x4300, 0x6000, 0x8000}) {
                // A window's base is indexed with the whole pc, not with the distance from the
                // start of a region, so the base may lie well before the memory it shows. A full
                // bank from the base must still fall inside the arena, with 0x100 bytes to spare
                // at both ends.
                const auto offset = codeWindow(bank, pc) - arena::bytes;
                EXPECT_TRUE(offset >= 0x100 && offset + bankSize + 0x100 <= arena::size) << bank;
            }
    }
}

// Each processor runs what its own data reads show, in each memory that a chip brings.
TEST(MemoryMap, GivesCodeTheMemoryThatDataSeesInTheLowHalfOfEverySystemBank) {
    constexpr Cartridge c4Cartridge{.romMapType = RomMapType::loRom, .c4Present = true};
    const struct {
        Cartridge kind;
        std::vector<u16> places;
    } cartridges[] = {
        {superFxCartridge, {0x6000, 0x7123, 0x7FFF}},
        {c4Cartridge, {0x6000, 0x7123, 0x7FFF}},
        {sa1Cartridge, {0x0100, 0x3001, 0x37FF, 0x6000, 0x7123, 0x7FFF}},
    };
    // Goes up with each write, so a byte left by an earlier one cannot match. The three cartridges
    // make 9 + 9 + 36 = 54 writes, too few to wrap.
    u8 value = 0;
    for (const auto& [kind, places] : cartridges) {
        insertBareCartridge(kind);
        // On the SA-1 these registers choose the BW-RAM block at 0x6000, the first for the main
        // CPU and the second for the SA-1. Different blocks show up a window that uses the other
        // processor's choice.
        writeBusByte(0, 0x2224, 3);
        writeBusByte(0, 0x2225, 5);
        for (const bool onSa1 : {false, true}) {
            if (onSa1 && !kind.sa1Present)
                continue;
            // The bus functions serve both processors, and this flag says whose map they follow.
            // Address 0x0100, for one, is work RAM to the main CPU and I-RAM to the SA-1.
            sa1Running = onSa1;
            for (const u8 bank : {0x00, 0x21, 0xBF})
                for (const u16 pc : places) {
                    writeBusByte(bank, pc, ++value);
                    const u8* code = onSa1 ? cpu::Sa1Cpu::window(bank, pc) : cpu::MainCpu::window(bank, pc);
                    EXPECT_EQ(code[pc], value) << std::hex << +bank << ':' << pc << (onSa1 ? " on the SA-1" : "");
                }
        }
        sa1Running = false;
    }
}

// Each processor runs what its data reads show, in each bank that a chip or SRAM fills: a JML from RAM of its own
// to INX, STP written through the bus.
TEST(MemoryMap, RunsCodeWhereverItsDataReadsShowMemory) {
    constexpr Cartridge hiRomWithSram{.romMapType = RomMapType::hiRom, .sramSize = 0x8000, .sramMask = 0x7FFF};
    const struct {
        Cartridge kind;
        u32 place;
        bool onSa1;
    } places[] = {
        {hiRomWithSram, 0x316000, false},    {hiRomWithSram, 0xB37123, false},    {sa1Cartridge, 0x408000, false},
        {sa1Cartridge, 0x441234, false},     {sa1Cartridge, 0x5FF000, true},      {sa1Cartridge, 0x43FFF0, true},
        {superFxCartridge, 0x708000, false}, {superFxCartridge, 0x71FFF0, false}, {superFxCartridge, 0x730100, false},
    };
    for (const auto& [kind, place, onSa1] : places) {
        SCOPED_TRACE(testing::Message() << std::hex << place << (onSa1 ? " on the SA-1" : ""));
        insertBareCartridge(kind);
        // Little-endian, so 0xE8 (INX) lands at the place itself and 0xDB (STP) behind it.
        writeWord(place, 0xDBE8);
        // JML takes its target low byte first: for 0x316000 the bytes are 5C 00 60 31.
        const Bytes jump{0x5C, u8(place), u8(place >> 8), u8(place >> 16)};
        if (onSa1) {
            std::ranges::copy(jump, &iRam[0x100]);
            sa1Running = true;
            cpu::Sa1Processor::jump(0x00, 0x0100);
            // Two instructions, the JML and the INX. X can reach 1 only if the code was fetched
            // from where the bus wrote it, and each round counts on X starting from 0 again.
            for (int i = 0; i < 2; ++i)
                cpu::Sa1Processor::execute(sa1Context.hostPc());
            // Must come before the next insertion and bus write, which are meant for the main CPU.
            sa1Running = false;
            EXPECT_EQ(sa1CpuRegisters.x, 1);
        } else {
            std::ranges::copy(jump, &workRam[0x100]);
            cpu::Processor<cpu::MainCpu>::jump(0x7E, 0x0100);
            stepOpcode();
            stepOpcode();
            EXPECT_EQ(cpuRegisters.x, 1);
        }
    }
}

// With romWritable set, the first write lands and shows in the mirror at bank 0x80, while the one
// to bank 0xFF has no buffer behind it and must leave no trace.
TEST(MemoryMap, WritableRomEndsWithTheBuffer) {
    insertBareCartridge(superFxCartridge);
    romWritable = true;
    writeWord(0x008000, 0x1234);
    writeWord(0xFF0000, 0x1234);
    EXPECT_EQ(wordAt(0x808000), 0x1234);
    EXPECT_EQ(wordAt(0xFF0000), 0xFFFF);
}

TEST(MemoryMap, PlugsInTheMultitapOnlyWithoutABigChip) {
    // Set before the loop, because the multitap is decided during the insertion.
    guiSettings.inputDevicePlayer4 = InputDevice::keyboard;
    for (const Layout& layout : layouts) {
        insertBareCartridge(layout.kind, layout.image);
        const Cartridge& kind = layout.kind;
        // Two booleans that must differ: the multitap is in exactly when none of the three chips
        // is.
        EXPECT_NE(controllerPorts.multitapEnabled, kind.superFxPresent || kind.sa1Present || kind.sdd1Present);
    }
}

TEST(MemoryMap, KeepsTheMultitapWhenTheHeaderHasBeenMovedAway) {
    insertBareCartridge(largeCartridge);
    romBuffer[hiRomHeader + 0x16] = 0x35; // a byte of the block that the loader puts there; in a header, an SA-1
    guiSettings.inputDevicePlayer3 = InputDevice::keyboard;
    // Decides again with the header overwritten. The answer must come from the Cartridge fields,
    // which name no chip here, and not from the bytes in ROM.
    decideMultitap();
    EXPECT_TRUE(controllerPorts.multitapEnabled);
}

TEST(SystemBank, SplitsRegisterWordsAndFillsItsGaps) {
    insertBareCartridge();
    // The test bus answers a register read with the low byte of its address, so 0x4218 and 0x4219
    // give 0x18 and 0x19.
    EXPECT_EQ(wordAt(0x804218), 0x1918);
    writeWord(0x3F2118, 0xABCD);
    writeWord(0x004900, 0xABCD);
    // Words reach the registers as two byte accesses, low byte first. The write to the gap at
    // 0x4900 reaches none.
    EXPECT_EQ(takeRegisterLog(), "r4218 r4219 w2118=cd w2119=ab ");

    writeWord(0x7E1FFF, 0x1234);
    // The second byte comes from work RAM at 0x2000, not from a register, so a word at the end of
    // the mirror is not split.
    EXPECT_EQ(wordAt(0x001FFF), 0x1234);
    EXPECT_EQ(wordAt(0x005000), 0);
    EXPECT_EQ(wordAt(0x206000), 0x8080);
    EXPECT_EQ(takeRegisterLog(), "");
}

TEST(WorkRam, RunsOnIntoTheNextBankAndWrapsAtItsEnd) {
    insertBareCartridge();
    writeWord(0x7EFFFF, 0x1234);
    // 0x78 goes to the last byte of work RAM and 0x56 wraps round to the first, at 0x7E0000.
    writeWord(0x7FFFFF, 0x5678);
    EXPECT_EQ(byteAt(0x7F0000), 0x12);
    EXPECT_EQ(byteAt(0x7E0000), 0x56);
    EXPECT_EQ(wordAt(0x7FFFFF), 0x5678);
}

// A copy may take its bytes straight from memory only where the bus reads the same bytes without side effects, and
// never across a register, a gap or the end of a bank.
TEST(PlainBytes, AreWhatTheBusReadsOrNone) {
    struct Case {
        u32 address;
        u32 length;
        bool plain;
    };
    // Pairs sit on both sides of a limit: four bytes from 0x1FFC end at 0x1FFF and are plain, four
    // from 0x1FFE are not. Two from 0x7EFFFF are refused although work RAM runs on there, because
    // they cross a bank.
    const Case cases[] = {
        {0x008000, 4, true},  {0x80FFFC, 4, true},  {0x80FFFE, 4, false}, {0x001FFC, 4, true},  {0x3F0000, 1, true},
        {0x001FFE, 4, false}, {0x002118, 1, false}, {0x004300, 2, false}, {0x007FFE, 4, false}, {0x7E0000, 4, true},
        {0x7FFFFC, 4, true},  {0x7EFFFF, 2, false}, {0x401234, 2, true},  {0xC0FFFF, 1, true},  {0x700000, 1, false},
    };
    insertBareCartridge();
    // The division keeps the pattern from repeating every 256 bytes, so a pointer that is off by
    // whole pages or banks shows. In work RAM below, byte 0 is 0 and byte 0x10000 is 271 modulo
    // 256, which is 15.
    for (unsigned i = 0; i < 0x40000; ++i)
        romBuffer[i] = static_cast<u8>(i * 7 + i / 251);
    for (unsigned i = 0; i < workRam.size(); ++i)
        workRam[i] = static_cast<u8>(i * 13 + i / 241);
    for (const auto& [address, length, plain] : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << address << " for " << length);
        const u8* bytes = plainBytes(address >> 16, address, length);
        ASSERT_EQ(bytes != nullptr, plain);
        for (unsigned i = 0; bytes && i < length; ++i)
            EXPECT_EQ(bytes[i], byteAt(address + i));
    }
    // Refusing a register address must not read the register.
    EXPECT_EQ(takeRegisterLog(), "");
}

TEST(Sram, MirrorsByItsSizeAndAsksToBeSaved) {
    insertBareCartridge();
    writeWord(0x700000, 0x1234);
    EXPECT_EQ(wordAt(0x700000), 0);
    EXPECT_EQ(sramAutoSaveCountdown, 0u);

    insertBareCartridge({.romMapType = RomMapType::loRom, .sramSize = 0x800, .sramMask = 0x7FF});
    // The mask wraps the second byte: 0x800 & 0x7FF = 0, so 0x12 lands in the first byte of SRAM,
    // which 0x710800 shows too.
    writeWord(0x7007FF, 0x1234);
    EXPECT_EQ(byteAt(0x710800), 0x12);
    // A write that reaches SRAM starts the countdown, unlike the one above that found no SRAM.
    EXPECT_EQ(sramAutoSaveCountdown, 300u);

    // The header may claim more than there is.
    insertBareCartridge({.romMapType = RomMapType::hiRom, .sramSize = 0x20000, .sramMask = 0x1FFFF});
    // At 0x6000 the HiROM banks show 8K blocks, and bank 0xB1 has the second, hence sram[0x2000].
    writeWord(0xB16000, 0x5678);
    EXPECT_EQ(load16(&sram[0x2000]), 0x5678);
    EXPECT_EQ(wordAt(0x722000), 0x5678);
}

TEST(SuperFxRam, TakesTheSramBanksUntilTheNextCartridge) {
    insertBareCartridge(superFxCartridge);
    // Chip RAM starts at bank 0x70, so bank 0x72 is 0x20000 into it. The window at 0x6000 in bank
    // 0x30 shows its start, and the cartridge's own SRAM is at bank 0x78.
    writeWord(0x721234, 0xBBAA);
    writeWord(0x306010, 0x1122);
    writeWord(0x780004, 0x3344);
    EXPECT_EQ(load16(&chipRam[0x21234]), 0xBBAA);
    EXPECT_EQ(wordAt(0x700010), 0x1122);
    EXPECT_EQ(load16(&sram[4]), 0x3344);
    // The last word of the last bank ends at the first byte of the RAM.
    writeWord(0x73FFFF, 0x5566);
    EXPECT_EQ(chipRam.back(), 0x66);
    EXPECT_EQ(chipRam.front(), 0x55);
    EXPECT_EQ(wordAt(0x73FFFF), 0x5566);

    // The next cartridge must take the chip's banks away again: 0x721234 reads 0, as SRAM
    // addresses do on a cartridge without any.
    insertBareCartridge();
    EXPECT_EQ(wordAt(0x721234), 0);
    EXPECT_EQ(wordAt(0x780004), 0xFFFF);
}

} // namespace
} // namespace tavro::test
