// The console's side of the SuperFX: its registers at $3000, when its slices run, and its block of a save state.
#include "chips/superfx/superfx.h"

#include "base/fields.h"
#include "chips/superfx/interpreter.h"
#include "chips/superfx/plot.h"
#include "core/game_quirks.h"
#include "core/io/io_tables.h"

namespace tavro {

using namespace superfx;

namespace {

// Jobs take no emulated time, so one that never ends, or that the game restarts without end, would hold the host for
// ever. All of them draw on one allowance, far larger than a game needs and topped up a little at each line end.
constexpr i32 fullAllowance = 1 << 22;
constexpr i32 allowanceEachLine = 8192;
i32 allowance = fullAllowance;

void topUpAllowance() { allowance = std::min(allowance + allowanceEachLine, fullAllowance); }

// The instructions in a limited slice. The fast clock doubles them.
constexpr i32 lineEndLimit = 350;
constexpr i32 singleStepLimit = 400;

i32 superFxSliceBudget(bool limited, i32 limit) {
    if (!limited)
        return unlimitedBudget;
    return fx.clsr & clsrFastClock ? 2 * limit : limit;
}

void runJob(i32 budget) {
    const u8 accessNeeded = (fx.pbr & 0x7F) < firstRamBank ? scmrRomAccess : scmrRamAccess;
    if (fx.sfr & Sfr::go && fx.scmr & accessNeeded && allowance > 0)
        allowance -= runSuperFxSlice(budget, allowance);
}

// Most games have a job run to its end at once; a few would then play too fast.
void runLineSlice() { runJob(superFxSliceBudget(quirks.superFxSpeedLimitFlag, lineEndLimit)); }

u8 readSuperFxStatusLow() {
    constexpr u16 storedBits = 0x8F60;
    fx.sfr = (fx.sfr & storedBits) | (fx.carry ? Sfr::carry : 0) | (resultZero() ? Sfr::zero : 0) |
             (resultNegative() ? Sfr::sign : 0) | (fx.overflow ? Sfr::overflow : 0) | (fx.bFlag ? Sfr::bFlag : 0);
    return lowByte(fx.sfr);
}

// The longer the jobs were, the more reads see the IRQ bit, but never more than four.
u8 readSuperFxStatusHigh() {
    constexpr i32 waitedByOneRead = 84000;
    if (superFxIrqDelayCounter >= -waitedByOneRead)
        fx.sfr &= ~Sfr::irq;
    else if (superFxIrqDelayCounter < -4 * waitedByOneRead)
        superFxIrqDelayCounter = -4 * waitedByOneRead;
    else
        superFxIrqDelayCounter += waitedByOneRead;
    return highByte(fx.sfr);
}

u8 readGeneralRegister(u16 address) { return lowByte(fx.r[address / 2 % 16] >> address % 2 * 8); }

void writeGeneralRegister(u16 address, u8 value) {
    u32& slot = fx.r[address / 2 % 16];
    slot = address % 2 ? makeWord(lowByte(slot), value) : makeWord(value, highByte(slot));
}

void startJob(u16 address, u8 value) {
    writeGeneralRegister(address, value);
    fx.pipelineOpcode = programBankBase()[fx.r[15]];
    fx.r[15] = static_cast<u16>(fx.r[15] + 1);
    fx.sfr |= Sfr::go | Sfr::irq;
}

u8 readControlRegister(u16 address) {
    switch (address) {
    case 0x3030: return readSuperFxStatusLow();
    case 0x3031: return readSuperFxStatusHigh();
    case 0x3033: return fx.bramr;
    case 0x3034: return fx.pbr;
    case 0x3036: return fx.rombr;
    case 0x3037: return fx.cfgr;
    case 0x3038: return fx.scbr;
    case 0x3039: return fx.clsr;
    case 0x303A: return fx.scmr;
    case 0x303B: return 0x20; // the chip's version
    case 0x303C: return fx.rambr;
    case 0x303E: return lowByte(fx.cbr);
    case 0x303F: return highByte(fx.cbr);
    default: return 0;
    }
}

void writeControlRegister(u16 address, u8 value) {
    switch (address) {
    case 0x3030:
        setLowByte(fx.sfr, value);
        setResultFlags(value & Sfr::zero, value & Sfr::sign);
        fx.carry = value & Sfr::carry;
        fx.overflow = value & Sfr::overflow;
        runLineSlice();
        break;
    case 0x3031: setHighByte(fx.sfr, value); break;
    case 0x3033: fx.bramr = value & ~1; break;
    case 0x3034: fx.pbr = value; break;
    case 0x3036: fx.rombr = value; break;
    case 0x3037: fx.cfgr = value; break;
    case 0x3038:
        fx.scbr = value;
        selectSuperFxPlotRoutine();
        break;
    case 0x3039: fx.clsr = value; break;
    case 0x303A:
        fx.scmr = value;
        selectSuperFxPlotRoutine();
        break;
    case 0x303C: fx.rambr = value % ramBankCount; break;
    case 0x303E: setLowByte(fx.cbr, value); break;
    case 0x303F: setHighByte(fx.cbr, value); break;
    default: break;
    }
}

// Every field has 32 bits in the file; those that are narrower here are their low bytes.
void listFields(auto field, SuperFxRegisterBlock& block) {
    field(0x00, block.r);
    field(0x40, block.sfr);
    field(0x44, block.bramr);
    field(0x48, block.pbr);
    field(0x4C, block.rombr);
    field(0x50, block.cfgr);
    field(0x54, block.scbr);
    field(0x58, block.clsr);
    field(0x5C, block.scmr);
    field(0x64, block.rambr);
    field(0x68, block.cbr);
    field(0x6C, block.colr);
    field(0x70, block.por);
    field(0x78, block.lastRamAddress); // from the RAM bank's base
    field(0x7C, block.dregIndex);
    field(0x80, block.sregIndex);
    field(0x84, block.romBytePointer); // from the ROM bank's base
    field(0x88, block.pipelineOpcode);
    field(0xA0, block.cbrSetFlag);
    field(0xA4, block.carry);
    field(0xA8, block.signZero);
    field(0xAC, block.bFlag);
    field(0xB0, block.overflow);
}

} // namespace

void resetSuperFx() {
    fx = {};
    selectSuperFxPlotRoutine();
    forgetUnsavedSuperFxState();
}

void stopSuperFx() { fx.sfr &= ~Sfr::go; }

void forgetUnsavedSuperFxState() {
    superFxIrqDelayCounter = 0;
    allowance = fullAllowance;
}

// There is no cache RAM behind $3100-$32FF: like $3020-$302F it reads 0 and ignores writes.
void installSuperFxReadHandlers() {
    ioReadTable.install(0x3000, 0x301F, readGeneralRegister);
    ioReadTable.install(0x3030, 0x303F, readControlRegister);
}

void installSuperFxWriteHandlers() {
    ioWriteTable.install(0x3000, 0x301E, writeGeneralRegister);
    ioWriteTable[0x301F] = startJob;
    ioWriteTable.install(0x3030, 0x303F, writeControlRegister);
}

void runSuperFxSliceMainLoop() {
    topUpAllowance();
    runLineSlice();
}

// Under the debugger it is the other way round: only the games that are otherwise limited run their jobs out.
void runSuperFxSliceStepLoop() {
    topUpAllowance();
    runJob(superFxSliceBudget(!quirks.superFxSpeedLimitFlag, singleStepLimit));
}

void writeSuperFxState(ByteSpan block) {
    SuperFxRegisterBlock saved = fx;
    saved.lastRamAddress -= ramBankBase();
    saved.romBytePointer -= romBankBase();
    std::ranges::fill(block, 0);
    listFields(FieldWriter(block), saved);
    store32(&block[0x90], ramBankCount);
}

void readSuperFxState(ByteView block) {
    listFields(FieldReader(block), fx);
    for (u32& slot : fx.r)
        slot &= 0xFFFF;
    fx.rambr %= ramBankCount;
    fx.dregIndex %= fx.r.size();
    fx.sregIndex %= fx.r.size();
    fx.lastRamAddress = (fx.lastRamAddress + ramBankBase()) % chipRam.size();
    fx.romBytePointer = (fx.romBytePointer + romBankBase()) % romBuffer.size();
    selectSuperFxPlotRoutine();
    forgetUnsavedSuperFxState();
}

} // namespace tavro
