// The registers through which a game learns where the beam is, and asks to be interrupted at some place.
#include "core/cpu/cpu.h"
#include "core/cpu/polling_turns.h"
#include "core/game_quirks.h"
#include "core/io/console_registers.h"
#include "core/io/interrupt_lines.h"
#include "core/io/io_state.h"
#include "core/joypads.h"
#include "core/scheduler/scheduler.h"
#include "core/scheduler/single_step.h"
#include "video/sprite_lists.h"

#include <algorithm>
#include <utility>

namespace tavro {
namespace {

constexpr unsigned dotsPerLine = 340;

// The beam counters

u16 beamHPosition() {
    if (!stepper.debuggerStepping)
        return (scheduler.cyclesPerLine - lineBudget) * 2;
    const u16 cyclesUsed = scheduler.cyclesPerLine - stepper.stepCycleBudget;
    return cyclesUsed * (dotsPerLine - 1) / scheduler.cyclesPerLine;
}

} // namespace

void latchBeamCounters() {
    LatchedCounters& latched = io.latchedCounters;
    latched.hPosition = beamHPosition();
    latched.line = scheduler.currentScanline;

    // An IRQ set for some place in a line comes at the line's start, so a game that has waited that long since
    // expects to see the next.
    constexpr u8 bothTimers = Nmitimen::hTimer | Nmitimen::vTimer;
    constexpr u16 lastEarlyHTime = 240, longWait = 80; // in dots
    if ((io.nmiTimerEnable & bothTimers) == bothTimers &&
        (io.hTimerPosition > lastEarlyHTime || latched.hPosition >= longWait))
        ++latched.line;
    io.externalLatchFlag = externalLatchFlagSet;
}

namespace {

u8 readSlhv(u16) {
    latchBeamCounters();
    return 0;
}

u8 nextCounterByte(u16 counter, bool& highNext) {
    return std::exchange(highNext, !highNext) ? highByte(counter) : lowByte(counter);
}

u8 readOphct(u16) { return nextCounterByte(io.latchedCounters.hPosition, io.latchedCounters.hPositionHighNext); }
u8 readOpvct(u16) { return nextCounterByte(io.latchedCounters.line, io.latchedCounters.lineHighNext); }

// Status

constexpr u8 rangeOver = 0x40, timeOver = 0x80;

} // namespace

// Lines are counted once the beam is on them, as they are drawn then.
void bringSpriteOverflowUpToDate() {
    SpriteOverflowFlags& flags = io.spriteOverflow;
    const u8 line = lowByte(std::min<u16>(scheduler.currentScanline, 255));
    if (!flags.watched || line <= flags.checkedLine)
        return;
    if ((flags.bits & (rangeOver | timeOver)) != (rangeOver | timeOver)) {
        const SpriteLineOverflow overflow = spriteLineOverflow(line, static_cast<u8>(flags.checkedLine + 1));
        flags.bits |= (overflow.rangeOver ? rangeOver : 0) | (overflow.timeOver ? timeOver : 0);
    }
    flags.checkedLine = line;
}

void clearSpriteOverflow() {
    io.spriteOverflow.bits = 0;
    io.spriteOverflow.checkedLine = 0;
}

namespace {

// Bits 6 and 7 tell of the lines that the beam has passed in this frame: one had more sprites in range than it takes,
// or more of their columns than it could fetch.
u8 readStat77(u16) {
    constexpr u8 pictureChip1Version = 1;
    if (!std::exchange(io.spriteOverflow.watched, true))
        installOamDataHandler();
    bringSpriteOverflowUpToDate();
    return (io.spriteOverflow.bits & (rangeOver | timeOver)) | pictureChip1Version;
}

// The chips' versions, in bits 0-3 of STAT78 and RDNMI: the last revisions of the second picture chip and of the
// processor. The field goes in bit 7, clear of them.
constexpr u8 pictureChipVersion = 3;
constexpr u8 processorVersion = 2;
constexpr u8 versionBits = 0x0F;

// The latch flag is told once.
u8 readStat78(u16) {
    io.latchedCounters.hPositionHighNext = io.latchedCounters.lineHighNext = false;
    return io.interlaceField << 7 | std::exchange(io.externalLatchFlag, 0) | scheduler.palTiming << 4 |
           pictureChipVersion;
}

// The handler's own read leaves the flag for a main loop that waits on it too, though not for the NMI line. Once the
// flag is clear, reading again changes nothing until vertical blank.
u8 readRdnmi(u16 address) {
    const auto shown = [](u8 flag) { return static_cast<u8>((flag & ~versionBits) | processorVersion); };
    lowerNmiLine();
    if (std::exchange(inNmiHandler, false))
        return shown(io.nmiFlag);
    const u8 flag = std::exchange(io.nmiFlag, nmiFlagClear);
    if (flag == nmiFlagClear)
        static_cast<void>(takePollingTurns(address, shown(flag)));
    return shown(flag);
}

u8 readTimeup(u16 address) {
    const u8 flag = std::exchange(io.timeUpFlag, 0);
    if (flag == 0)
        static_cast<void>(takePollingTurns(address, flag));
    return flag;
}

u8 readHvbjoy(u16 address) {
    // Games wait for the automatic read to start as well as to end, so the bit changes as it is polled.
    constexpr u8 readsPerPhase = 25;
    u8& reads = controllerPorts.autoJoypadBusy;
    const bool joypadsBusy = reads >= readsPerPhase;
    const u8 readsLeftInPhase = (joypadsBusy ? 2 * readsPerPhase : readsPerPhase) - reads - 1;
    reads = (reads + 1) % (2 * readsPerPhase);

    const bool stepping = stepper.debuggerStepping;
    const bool vblank = scheduler.currentScanline > io.lastVisibleLine - (stepping ? 0 : quirks.vblankFlagLeadLines);
    const bool hblank =
        stepping ? !vblank && stepper.stepCycleBudget < scheduler.hblankCycles : lineBudget < scheduler.hblankCycles;
    const u8 value = vblank << 7 | hblank << 6 | joypadsBusy;

    // The value stays while the joypads' phase lasts and the beam stays on the same side of horizontal blank.
    const SteadyReads steady{readsLeftInPhase, hblank ? u8{0} : scheduler.hblankCycles};
    reads = (reads + takePollingTurns(address, value, steady)) % (2 * readsPerPhase);
    return value;
}

// The timer

// An NMI enabled in vertical blank, before the flag is read, comes after the instruction that enabled it.
void writeNmitimen(u16, u8 value) {
    if (writeNmiTimerEnable(value))
        takeNmiAfterThisInstruction();
}

void cancelLineSplit() { lineBudget += std::exchange(scheduler.midLineIrq, {}).heldBackCycles; }

// Cuts the budget so that it runs out a little after HTIME, unless the beam is past that. The budget is a byte: on a
// long line the delay shrinks so that the cut budget, and the budget given back by a cancel, still fit in it.
void armLineSplit() {
    constexpr u8 irqDelay = 30;
    cancelLineSplit();
    const u8 cyclesAfterSplit = scheduler.cyclesPerLine - io.hTimerPosition * scheduler.cyclesPerLine / dotsPerLine;
    if (lineBudget > cyclesAfterSplit && scheduler.splitsInLine < maxSplitsInLine) {
        ++scheduler.splitsInLine;
        const u8 delay = std::min<unsigned>(irqDelay, 0xFF - lineBudget);
        lineBudget += delay - cyclesAfterSplit;
        scheduler.midLineIrq = {true, cyclesAfterSplit};
    }
}

template <auto setByte>
void writeHtime(u16, u8 value) {
    const u16 previous = io.hTimerPosition;
    setByte(io.hTimerPosition, value);
    if (io.hTimerPosition != previous && scheduler.currentScanline == io.vTimerLine)
        armLineSplit();
}

template <auto setByte>
void writeVtime(u16, u8 value) {
    setByte(io.vTimerLine, value);
    io.vTimerLine &= 0x1FF;
    if (scheduler.currentScanline != io.vTimerLine)
        cancelLineSplit();
}

void writeMemsel(u16, u8 value) {
    const bool fast = value & 1;
    const LineBudgets& budgets = scheduler.cyclesPerLineTable;
    scheduler.cyclesPerLine = fast ? budgets.fastLine : budgets.slowLine;
    scheduler.hblankCycles = fast ? budgets.fastHblank : budgets.slowHblank;
    soundCpuStepRatio = fast ? scheduler.soundCpuRatioFastRom : scheduler.soundCpuRatioSlowRom;
    interruptBank = fast ? 0x80 : 0x00;
}

} // namespace

void installTimingReadHandlers() {
    ioReadTable[0x2137] = readSlhv;
    ioReadTable[0x213C] = readOphct;
    ioReadTable[0x213D] = readOpvct;
    ioReadTable[0x213E] = readStat77;
    ioReadTable[0x213F] = readStat78;
    ioReadTable[0x4210] = readRdnmi;
    ioReadTable[0x4211] = readTimeup;
    ioReadTable[0x4212] = readHvbjoy;
}

void installTimingWriteHandlers() {
    ioWriteTable[0x4200] = writeNmitimen;
    ioWriteTable[0x4207] = writeHtime<setLowByte>;
    ioWriteTable[0x4208] = writeHtime<setHighByte>;
    ioWriteTable[0x4209] = writeVtime<setLowByte>;
    ioWriteTable[0x420A] = writeVtime<setHighByte>;
    ioWriteTable[0x420D] = writeMemsel;
}

} // namespace tavro
