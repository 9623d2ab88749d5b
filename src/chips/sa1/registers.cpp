// The SA-1's registers, $2200-$230E, and I-RAM at $3000. Either processor reaches all of them, and whatever a
// write starts is finished when it returns.
#include "chips/sa1/registers.h"

#include "chips/sa1/sa1_cpu.h"
#include "core/bus/memory_map.h"
#include "core/cartridge.h"
#include "core/cpu/main_cpu.h"
#include "core/io/io_tables.h"
#include "core/scheduler/scheduler.h"

#include <algorithm>
#include <bit>

namespace tavro {
namespace {

// The byte of a wider field that a register from `firstAddress` on stands for.
template <auto field, u16 firstAddress>
void writeFieldByte(u16 address, u8 value) {
    const unsigned shift = 8 * (address - firstAddress);
    sa1.*field = (sa1.*field & ~(0xFFu << shift)) | value << shift;
}

template <auto field, u16 firstAddress, u16 lastAddress = firstAddress>
void installField() {
    ioWriteTable.install(firstAddress, lastAddress, writeFieldByte<field, firstAddress>);
}

// Control, messages and interrupts

constexpr u8 messageBits = 0x0F;

// The SA-1's 65816 starts as any reset starts one: in emulation mode with narrow registers, its three reads of the
// stack taken, A and the other flags kept.
void leaveReset() {
    using cpu::Sa1Processor;
    CpuRegisterBlock& r = sa1CpuRegisters;
    r.setEmulationMode(true);
    r.d = r.db = 0;
    r.s = 0x0100 | lowByte(r.s - 3);
    Sa1Processor::setMode((sa1Context.liveStatus & ~Status::decimal) | Status::narrow | Status::irqDisable);
    Sa1Processor::narrowIndexRegistersIfDue();
    Sa1Processor::selectDirectPageAccessors();
    Sa1Processor::jump(0, sa1.resetVector);
    if (sa1.resetVector >= 0x8000)
        sa1Context.currentBankBase = cpu::Sa1Cpu::resetWindow;
}

void writeSa1Control(u16, u8 value) {
    sa1.messageToSa1 = value & messageBits;
    if (value & Sa1Control::irq)
        sa1.pendingInterrupts |= Sa1Request::sa1Irq;
    if (value & Sa1Control::nmi)
        sa1.pendingInterrupts |= Sa1Request::sa1Nmi;
    if (sa1.control & ~value & Sa1Control::reset)
        leaveReset();
    sa1.control = value;
}

void writeSa1SnesControl(u16, u8 value) {
    sa1.snesControl = value;
    sa1.messageToSnes = value & messageBits;
    if (value & SnesControl::irq)
        sa1.pendingInterrupts |= Sa1Request::snesIrq;
    applySa1VectorChoice();
}

// A vector that SCNT has put in place of the header's changes with it, for fetches and data reads alike.
template <auto vector, u16 firstAddress>
void writeSa1SnesVector(u16 address, u8 value) {
    writeFieldByte<vector, firstAddress>(address, value);
    applySa1VectorChoice();
}

void writeSa1SnesInterruptClear(u16, u8 value) {
    if (value & SnesControl::irq) {
        sa1.snesInterruptFlags &= ~HandedOver::irq;
        takeSa1Request(Sa1Request::snesIrq);
    }
    if (value & SnesControl::dmaIrq) {
        sa1.snesInterruptFlags &= ~HandedOver::dmaIrq;
        takeSa1Request(Sa1Request::snesDmaIrq);
    }
}

void writeSa1InterruptClear(u16, u8 value) {
    if (value & Sa1Control::irq) {
        sa1.sa1IrqFlag = false;
        takeSa1Request(Sa1Request::sa1Irq);
    }
    if (value & Sa1Control::nmi) {
        sa1.sa1NmiFlag = false;
        takeSa1Request(Sa1Request::sa1Nmi);
    }
}

u8 readSa1SnesStatus(u16) {
    return sa1.messageToSnes | (sa1.snesInterruptFlags & HandedOver::irq ? SnesControl::irq : 0) |
           (sa1.snesInterruptFlags & HandedOver::dmaIrq ? SnesControl::dmaIrq : 0) |
           (sa1.snesControl & (SnesControl::replaceIrqVector | SnesControl::replaceNmiVector));
}

u8 readSa1Status(u16) { return sa1.messageToSa1 | sa1.sa1IrqFlag * Sa1Control::irq | sa1.sa1NmiFlag * Sa1Control::nmi; }

// Mapping

// An image smaller than what the registers reach repeats through it, as the chip's address lines do: the offset is
// taken modulo the image's size rounded up to a power of two. Each half of a bank is a piece of its own, since an
// image of 32 KB fills only one.
u8* romAt(std::size_t offset) {
    const std::size_t imageSize = cartridge.romBlockCount * 32 * kilobyte;
    const std::size_t repeat = imageSize == 0 ? arena::romReach : std::min(std::bit_ceil(imageSize), arena::romReach);
    return romBufferPointer + offset % repeat;
}

void mapRomQuarter(unsigned quarter) {
    constexpr u8 firstLoRomBank[] = {0x00, 0x20, 0x80, 0xA0};
    constexpr u8 movesLoRomBanks = 0x80;
    constexpr std::size_t halfBank = bankSize / 2;
    const u8 value = sa1.romBankValues[quarter];
    const std::size_t hiRom = value % 8 * megabyte;
    const std::size_t loRom = value & movesLoRomBanks ? hiRom : quarter * megabyte;

    for (unsigned i = 0; i < 32; ++i)
        bankBaseHigh[firstLoRomBank[quarter] + i] = romAt(loRom + i * halfBank) - halfBank;
    for (unsigned i = 0; i < 16; ++i) {
        const unsigned bank = 0xC0 + 16 * quarter + i;
        bankBaseLow[bank] = romAt(hiRom + i * bankSize);
        bankBaseHigh[bank] = romAt(hiRom + i * bankSize + halfBank) - halfBank;
    }
}

// A processor goes on from its next instruction in what a write has just mapped under it. Code that a jump took to
// the DMA registers, below $6000 of a system bank, stays there: no write here maps that part.
template <class Cpu>
void followRemappedCode() {
    CpuRunContext& context = Cpu::context;
    const u8 bank = Cpu::registers.pb;
    if (!isSystemBank(bank) || context.pc >= 0x6000)
        context.currentBankBase = Cpu::window(bank, context.pc);
}

// Both processors see the cartridge's ROM through these banks.
void writeSa1RomBank(u16 address, u8 value) {
    sa1.romBankValues[address % 4] = value;
    mapRomQuarter(address % 4);
    followRemappedCode<cpu::MainCpu>();
    followRemappedCode<cpu::Sa1Cpu>();
}

// The block that a processor sees at $6000 is the one that it runs code from there.
template <u32 Sa1StateBlock::*window, class Cpu>
void writeBwRamWindow(u16, u8 value) {
    sa1.*window = value * bwRamBlockSize % bwRam.size();
    chooseCodeWindows();
    followRemappedCode<Cpu>();
}

// DMA

namespace DmaControl {
constexpr u8 fromBwRam = 0x01;
constexpr u8 fromIRam = 0x02;
constexpr u8 toBwRam = 0x04;
constexpr u8 characterConversion = 0x10;
} // namespace DmaControl

// A memory whose size is a power of two, from some place in it on, wrapping at its end.
struct DmaEnd {
    ByteSpan memory;
    std::size_t start;

    u8& operator[](std::size_t i) const { return memory[(start + i) & (memory.size() - 1)]; }
};

DmaEnd dmaSource() {
    if (sa1.dmaControl & DmaControl::fromBwRam)
        return {bwRam, sa1.dmaSource};
    if (sa1.dmaControl & DmaControl::fromIRam)
        return {iRam, sa1.dmaSource};

    // Banks $C0-$FF have a base for each half, which a small image repeats apart; elsewhere ROM is the upper half's.
    const u8 bank = sa1.dmaSource >> 16;
    const u16 address = sa1.dmaSource;
    u8* const base = bank >= 0xC0 ? bankBase(bank, address) : bankBaseHigh[bank];
    const ByteSpan rom{romBufferPointer, chipRamPointer};
    const std::size_t offset = base + address - rom.data();
    // A source that is not in the image stays in its bank.
    return offset < rom.size() ? DmaEnd{rom, offset} : DmaEnd{{base, bankSize}, address};
}

// Byte by byte, so that a destination just above its source repeats the source's start.
void runSa1Dma(ByteSpan memory) {
    const DmaEnd source = dmaSource();
    const DmaEnd destination{memory, sa1.dmaDestination};
    for (std::size_t i = 0, length = sa1.dmaLength; i < length; ++i)
        destination[i] = source[i];
}

// The last byte of the address that the destination needs starts the transfer.
void writeSa1DmaDestination(u16 address, u8 value) {
    writeFieldByte<&Sa1StateBlock::dmaDestination, 0x2235>(address, value);
    if (sa1.dmaControl & DmaControl::characterConversion) {
        // Nothing is converted: the main processor is only told that it may begin.
        if (address == 0x2236)
            sa1.pendingInterrupts |= Sa1Request::snesDmaIrq;
    } else if (sa1.dmaControl & DmaControl::toBwRam) {
        if (address == 0x2237)
            runSa1Dma(bwRam);
    } else if (address == 0x2236) {
        runSa1Dma(iRam);
    }
}

// Arithmetic and the bit reader

namespace MathControl {
constexpr u8 divide = 0x01;
constexpr u8 cumulativeSum = 0x02;
} // namespace MathControl

void writeSa1MathControl(u16, u8 value) {
    sa1.mathControl = value;
    sa1.mathInputsChanged = true;
    if (value & MathControl::cumulativeSum)
        sa1.mathResult = 0;
}

template <auto operand, u16 firstAddress>
void writeSa1MathOperand(u16 address, u8 value) {
    writeFieldByte<operand, firstAddress>(address, value);
    sa1.mathInputsChanged = true;
}

// The quotient, with the remainder above it.
u32 divide(i16 dividend, u16 divisor) {
    return divisor == 0 ? 0 : static_cast<u16>(dividend / divisor) | static_cast<u32>(dividend % divisor) << 16;
}

void runSa1Arithmetic(u16, u8 value) {
    constexpr u64 resultBits = 0xFF'FFFF'FFFF;
    constexpr u64 topByte = 0xFF'0000'0000;
    setHighByte(sa1.multiplier, value);
    sa1.mathInputsChanged = false;

    const i32 product = static_cast<i16>(sa1.multiplicand) * static_cast<i16>(sa1.multiplier);
    if (sa1.mathControl & MathControl::cumulativeSum) {
        const u64 sum = sa1.mathResult + product;
        sa1.mathOverflow = sum > resultBits ? 0x80 : 0;
        sa1.mathResult = sum & resultBits;
    } else {
        const u32 result = sa1.mathControl & MathControl::divide ? divide(sa1.multiplicand, sa1.multiplier) : product;
        sa1.mathResult = (sa1.mathResult & topByte) | result;
    }
}

u8 readSa1MathResult(u16 address) { return sa1.mathResult >> 8 * (address - 0x2306); }
u8 readSa1MathOverflow(u16) { return sa1.mathOverflow; }
u8 readSa1Version(u16) { return 0x10; }

// The reader never advances. It shows what the reading processor would fetch there.
u8 readSa1VarLengthData(u16 address) {
    const u8 bank = sa1.varLengthAddress >> 16;
    const u16 place = sa1.varLengthAddress;
    const u8* base = sa1Running ? cpu::Sa1Cpu::window(bank, place) : cpu::MainCpu::window(bank, place);
    return base[place + address - 0x230C];
}

// Counters and I-RAM

// $2302-$2305: the horizontal count and the vertical one, low byte first.
u8 readSa1Counter(u16 address) {
    constexpr u8 linearMode = 0x80;
    u32 horizontal = makeWord(4 * sa1SliceCounter + lineBudget, sa1SliceCounter >> 3);
    u32 vertical = scheduler.currentScanline;
    if (sa1.timerControl & linearMode) {
        const u32 count = sa1.hCountCompare | u32{sa1.vCountCompare} << 16;
        horizontal = count & 0x1FF;
        vertical = count >> 9 & 0x1FF;
    }
    return (horizontal | vertical << 16) >> 8 * (address - 0x2302);
}

void restartSa1Timer(u16, u8) { sa1.linearTimer = 0; }

u8 readSa1IRam(u16 address) { return iRam[address % iRamSize]; }
void writeSa1IRam(u16 address, u8 value) { iRam[address % iRamSize] = value; }

// Games pass commands in this byte, so the other processor gets its turn at once.
void writeSa1IRamSliceEnd(u16, u8 value) {
    iRam[0] = value;
    lineBudget = 0;
}

} // namespace

void reapplySa1RomBankMaps() {
    for (unsigned quarter = 0; quarter < sa1.romBankValues.size(); ++quarter)
        mapRomQuarter(quarter);
}

void applySa1VectorChoice() {
    chooseSa1BankZeroHandlers();
    InterruptVectors& vectors = interruptVectors;
    vectors.activeIrq = sa1.snesControl & SnesControl::replaceIrqVector ? sa1.snesIrqVector : vectors.native.irq;
    vectors.activeNmi = sa1.snesControl & SnesControl::replaceNmiVector ? sa1.snesNmiVector : vectors.native.nmi;
}

void installSa1ReadHandlers() {
    ioReadTable[0x2300] = readSa1SnesStatus;                   // SFR
    ioReadTable[0x2301] = readSa1Status;                       // CFR
    ioReadTable.install(0x2302, 0x2305, readSa1Counter);       // HCR, VCR
    ioReadTable.install(0x2306, 0x230A, readSa1MathResult);    // MR
    ioReadTable[0x230B] = readSa1MathOverflow;                 // OF
    ioReadTable.install(0x230C, 0x230D, readSa1VarLengthData); // VDP
    ioReadTable[0x230E] = readSa1Version;                      // VC
    ioReadTable.install(iRamWindowStart, iRamWindowStart + iRamSize - 1, readSa1IRam);
}

void installSa1WriteHandlers() {
    using Block = Sa1StateBlock;
    ioWriteTable[0x2200] = writeSa1Control;                                                  // CCNT
    installField<&Block::snesInterruptEnable, 0x2201>();                                     // SIE
    ioWriteTable[0x2202] = writeSa1SnesInterruptClear;                                       // SIC
    installField<&Block::resetVector, 0x2203, 0x2204>();                                     // CRV
    installField<&Block::nmiVector, 0x2205, 0x2206>();                                       // CNV
    installField<&Block::irqVector, 0x2207, 0x2208>();                                       // CIV
    ioWriteTable[0x2209] = writeSa1SnesControl;                                              // SCNT
    installField<&Block::sa1InterruptEnable, 0x220A>();                                      // CIE
    ioWriteTable[0x220B] = writeSa1InterruptClear;                                           // CIC
    ioWriteTable.install(0x220C, 0x220D, writeSa1SnesVector<&Block::snesNmiVector, 0x220C>); // SNV
    ioWriteTable.install(0x220E, 0x220F, writeSa1SnesVector<&Block::snesIrqVector, 0x220E>); // SIV

    installField<&Block::timerControl, 0x2210>();          // TMC
    ioWriteTable[0x2211] = restartSa1Timer;                // CTR
    installField<&Block::hCountCompare, 0x2212, 0x2213>(); // HCNT
    installField<&Block::vCountCompare, 0x2214, 0x2215>(); // VCNT

    ioWriteTable.install(0x2220, 0x2223, writeSa1RomBank);                          // CXB, DXB, EXB, FXB
    ioWriteTable[0x2224] = writeBwRamWindow<&Block::snesBwRamWindow, cpu::MainCpu>; // BMAPS
    ioWriteTable[0x2225] = writeBwRamWindow<&Block::sa1BwRamWindow, cpu::Sa1Cpu>;   // BMAP
    installField<&Block::bitmapFormat, 0x223F>();                                   // BBF

    installField<&Block::dmaControl, 0x2230>();                   // DCNT
    installField<&Block::charConversionControl, 0x2231>();        // CDMA
    installField<&Block::dmaSource, 0x2232, 0x2234>();            // SDA
    ioWriteTable.install(0x2235, 0x2237, writeSa1DmaDestination); // DDA
    installField<&Block::dmaLength, 0x2238, 0x2239>();            // DTC

    ioWriteTable[0x2250] = writeSa1MathControl;                                              // MCNT
    ioWriteTable.install(0x2251, 0x2252, writeSa1MathOperand<&Block::multiplicand, 0x2251>); // MA
    ioWriteTable[0x2253] = writeSa1MathOperand<&Block::multiplier, 0x2253>;                  // MB
    ioWriteTable[0x2254] = runSa1Arithmetic;
    installField<&Block::varLengthAddress, 0x2259, 0x225B>(); // VDA

    ioWriteTable.install(iRamWindowStart, iRamWindowStart + iRamSize - 1, writeSa1IRam);
    ioWriteTable[iRamWindowStart] = writeSa1IRamSliceEnd;
}

} // namespace tavro
