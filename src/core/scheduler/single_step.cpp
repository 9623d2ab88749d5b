#include "core/scheduler/single_step.h"

#include "chips/c4/c4.h"
#include "chips/sa1/sa1.h"
#include "chips/superfx/superfx.h"
#include "core/cartridge.h"
#include "core/cpu/cpu.h"
#include "core/io/interrupt_lines.h"
#include "core/io/io_state.h"
#include "core/joypads.h"
#include "core/scheduler/frame_start.h"
#include "core/scheduler/line_work.h"
#include "sound/spc/sound_io.h"

#include <utility>

namespace tavro {
namespace {

constexpr u16 lastSteppedLine = 261; // under PAL timing too

// With no live budget, nothing that the instruction does can make the slice go on.
void setBudgetAside() { stepper.stepCycleBudget = std::exchange(lineBudget, 0); }

void enterInterrupt(void (*enter)()) {
    endWai();
    stepper.stepNmiTaken = true;
    enter();
}

void doVisibleLine() {
    if (scheduler.currentScanline >= io.lastVisibleLine)
        return;
    runHdmaUnlessSkipped();
    renderLineUnlessSkipped();
}

void stepIntoIrq() {
    doVisibleLine();
    enterInterrupt(enterIrq);
}

// True when the SA-1's turn is the whole of this step.
bool stepSa1() {
    constexpr u8 slicesPerLine = 17;
    constexpr u8 firstTurnCycles = 5;

    scheduler.cyclesPerLine = sa1CartridgeLineCycles;
    if (sa1Held())
        return false;
    runSa1Slice();
    if (sa1SliceCounter >= slicesPerLine) {
        sa1SliceCounter = 0;
        scheduler.cyclesPerLine = firstTurnCycles;
        lineBudget = 0;
        return false;
    }

    setBudgetAside();
    if (handOffSa1DmaInterrupt()) {
        stepper.stepCycleBudget += sa1IrqCycles;
        enterInterrupt(enterIrq);
    } else {
        runDeferredLineWork();
    }
    return true;
}

void stepIntoVblank() {
    scheduler.vblankReached = true;
    beginTransferFrame();
    if (cartridge.c4Present)
        convertC4Objects();
    moveTimerOffNmiLine();
    frameChores->readControllers();
    const JoypadWord fifthPad = controllerPorts.joypadShiftRegisters.back();
    beginJoypadVblank();
    controllerPorts.joypadShiftRegisters.back() = fifthPad;
    if (raiseNmiFlag())
        return enterInterrupt(enterNmi);

    // Let a WAI that nothing else would end be ended by the timer.
    constexpr u8 wai = 0xCB;
    if (*cpuContext.hostPc() == wai)
        cpuContext.liveStatus &= ~Status::irqDisable;
    stepOpcode();
}

void stepIntoNextFrame() {
    stepper.stepCycleBudget /= 2;
    scheduler.currentScanline = 0;
    scheduler.vblankReached = false;
    clearNmiFlag();
    beginFrame();
    initHdmaFrame();
    const bool timerAtWrap = io.vTimerLine == 0 || io.vTimerLine >= scheduler.totalLines;
    if (io.nmiTimerEnable & Nmitimen::vTimer && timerAtWrap)
        raiseTimerFlag();
    if (timerIrqLineHigh() && !irqDisabled())
        stepIntoIrq();
    else
        stepOpcode();
}

void stepIntoOrdinaryLine() {
    const bool vTimerOn = io.nmiTimerEnable & Nmitimen::vTimer;
    const bool timerMatches =
        vTimerOn ? scheduler.currentScanline == io.vTimerLine : (io.nmiTimerEnable & Nmitimen::hTimer) != 0;
    if (timerMatches)
        raiseTimerFlag();
    if (timerIrqLineHigh() && !irqDisabled())
        return stepIntoIrq();
    if (timerMatches && vTimerOn)
        endWai();
    doVisibleLine();
    stepOpcode();
}

void stepOverLineEnd() {
    if (cartridge.sa1Present && stepSa1())
        return;
    runDeferredKeyOn();
    if (cartridge.superFxPresent)
        runSuperFxSliceStepLoop();
    lineBudget += scheduler.cyclesPerLine;
    setBudgetAside();
    if (scheduler.soundRunning)
        tickSoundTimers();

    // Vertical blank comes once a frame, as in the run loop: late when a game has cut the picture short below the
    // beam, and not again when it lengthens the picture afterwards.
    const u16 line = ++scheduler.currentScanline;
    if (line > lastSteppedLine)
        stepIntoNextFrame();
    else if (line > io.lastVisibleLine && !scheduler.vblankReached)
        stepIntoVblank();
    else
        stepIntoOrdinaryLine();
}

} // namespace

void stepOneInstruction() {
    loadRunContext();
    // The last step enabled the NMI in vertical blank, or the run stopped while transfers held one for their end,
    // which the steps do not wait for: this one is the NMI's entry.
    const bool nmiHeld = std::exchange(io.transferTime.nmiHeld, false);
    if (std::exchange(scheduler.lateNmi, {}).pending || nmiHeld) {
        enterInterrupt(enterNmi);
        saveRunContext(InstructionSet::step);
        return;
    }
    spendSoundCredit();
    if (chargeOpcode()) {
        stepOverLineEnd();
    } else {
        setBudgetAside();
        stepOpcode();
    }
    lineBudget = stepper.stepCycleBudget;
    saveRunContext(InstructionSet::step);
}

} // namespace tavro
