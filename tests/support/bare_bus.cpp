/*
 * Sets up a cartridge, its memory map and the processors, with console registers that do no more
 * than log each access. `insertBareCartridge` comes first and empties the log. Tests then take the
 * log as text, or read the report the exerciser program leaves in work RAM.
 */
#include "support/bare_bus.h"

#include "chips/sa1/sa1.h"
#include "core/cpu/cpu.h"
#include "core/io/io_tables.h"

#include <gtest/gtest.h>

#include <utility>

namespace tavro::test {
namespace {

std::ostringstream registerLog;

u8 logRead(u16 address) {
    registerLog << std::hex << 'r' << address << ' ';
    return lowByte(address);
}

void logWrite(u16 address, u8 value) { registerLog << std::hex << 'w' << address << '=' << +value << ' '; }

// The report is a row of 16-bit words from 0x2000, so field 3 lies at 0x2006.
u16 exerciserReport(std::size_t field) { return load16(&workRam[0x2000 + 2 * field]); }

} // namespace

RomLayout insertBareCartridge(const Cartridge& kind, ByteView image) {
    registerLog = {}; // a new bus has seen no register
    clearRomBuffer();
    std::ranges::copy(image, romBufferPointer);
    cartridge = kind;
    const std::size_t header = kind.romMapType == RomMapType::hiRom ? hiRomHeader : loRomHeader;
    // The flags count as 0 or 1: a Super FX alone gives 0x13, a plain cartridge 0.
    romBuffer[header + 0x16] = kind.superFxPresent * 0x13 + kind.sa1Present * 0x35 + kind.sdd1Present * 0x43;
    loadInterruptVectors(header);

    ioReadTable.install(0x2000, 0x4FFF, logRead);
    ioWriteTable.install(0x2000, 0x4FFF, logWrite);
    // Has to follow the logging handler, which it replaces for this range.
    ioReadTable.install(0x2300, 0x23FF, readUnmappedRegister);
    buildMemoryMap();
    const RomLayout layout = buildBankBasePointers();
    if (kind.sa1Present) {
        installSa1ReadHandlers();
        installSa1WriteHandlers();
        resetSa1();
    }
    resetCpu();
    loadRunContext();
    return layout;
}

std::string takeRegisterLog() { return std::exchange(registerLog, {}).str(); }

void place(ByteSpan memory, std::size_t offset, const Bytes& bytes) { std::ranges::copy(bytes, &memory[offset]); }

bool exerciserFinished() { return exerciserReport(3) == 1; }

void expectExerciserPassed() {
    EXPECT_TRUE(exerciserFinished());
    // Guards against a run that reports no failures because it tried hardly anything.
    EXPECT_GT(exerciserReport(0), 500);
    EXPECT_EQ(exerciserReport(1), 0) << "the first failed case ends at $" << std::hex << exerciserReport(2);
}

} // namespace tavro::test
