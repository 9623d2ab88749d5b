// The 65816 runs until its budget is spent; then comes the end of the line, where everything else that is timed
// takes its turn. There is no other clock.
#include "core/scheduler/run_loop.h"

#include "chips/sa1/sa1.h"
#include "chips/superfx/superfx.h"
#include "core/cartridge.h"
#include "core/cpu/cpu.h"
#include "core/game_quirks.h"
#include "core/io/interrupt_lines.h"
#include "core/scheduler/frame_start.h"
#include "core/scheduler/idle_wait.h"
#include "core/scheduler/line_work.h"
#include "core/scheduler/single_step.h"
#include "core/scheduler/sound_stall.h"
#include "core/scheduler/vblank.h"
#include "core/session.h"
#include "sound/mixer/sound_blaster.h"
#include "sound/spc/port_wait.h"
#include "sound/spc/sound_io.h"

#include <algorithm>

namespace tavro {
namespace {

// How the 65816 goes on after the end of a slice.
enum class Next {
    sameCode, // with the instruction that ended the slice, which has paid
    newCode,  // with one that has not: after a resume, or in an interrupt handler
    stop,     // not at all, for `loopExit`
};

LoopExit loopExit;

Next stopFor(LoopExit reason) {
    loopExit = reason;
    return Next::stop;
}

// Interrupts

void wakeForIrq() {
    schedulerFlags |= SchedulerFlag::mainCpuRuns;
    endWai();
}

void drawLine() {
    if (scheduler.currentScanline == 1)
        beginFrame();
    renderLineUnlessSkipped();
}

// The line is drawn first, so that what the handler changes shows from the next line on.
Next raiseIrq() {
    wakeForIrq();
    if (scheduler.currentScanline < io.lastVisibleLine) {
        runHdmaUnlessSkipped();
        drawLine();
    }
    enterIrq();
    return Next::newCode;
}

bool timerMatchesLine() {
    if (!(io.nmiTimerEnable & Nmitimen::vTimer))
        return io.nmiTimerEnable & Nmitimen::hTimer;
    u16 target = io.vTimerLine;
    if (target == io.lastVisibleLine)
        --target;
    else if (target == 0xFFFF)
        target = 0;
    return scheduler.currentScanline == target;
}

// True when the IRQ is to be taken now: the line stays high, through the I flag and the handler, until the game
// clears TIMEUP. It runs on every line.
[[gnu::always_inline]] inline bool timerIrqLineTest() {
    if (timerMatchesLine()) {
        endWai();
        raiseTimerFlag();
    }
    return timerIrqLineHigh() && !irqDisabled();
}

Next takeMidLineIrq() {
    lineBudget = std::exchange(scheduler.midLineIrq, {}).heldBackCycles;
    if (!(io.nmiTimerEnable & Nmitimen::hTimer))
        return Next::sameCode;
    wakeForIrq();
    raiseTimerFlag();
    if (irqDisabled())
        return Next::sameCode;
    enterIrq();
    return Next::newCode;
}

Next takeLateNmi() {
    const LateNmi nmi = std::exchange(scheduler.lateNmi, {});
    if (nmi.budgetHeld)
        lineBudget = nmi.heldBackCycles;
    schedulerFlags |= SchedulerFlag::mainCpuRuns;
    endWai();
    enterNmi();
    return Next::newCode;
}

// The SA-1

// The two processors take turns within a line. True while it has turns left.
bool runSa1Turn() {
    constexpr u8 slicesPerLine = 16;
    constexpr u8 firstTurnCycles = 10;

    scheduler.cyclesPerLine = sa1CartridgeLineCycles;
    if (sa1Held())
        return false;
    runSa1Slice();
    if (sa1SliceCounter < slicesPerLine)
        return true;
    detectSa1WaitLoops();
    sa1SliceCounter = 0;
    lineBudget = 0;
    scheduler.cyclesPerLine = firstTurnCycles;
    return false;
}

bool sa1InterruptsMainCpu() {
    return cartridge.sa1Present && (sa1Held() ? handOffSa1DmaInterrupt() : handOffSa1Interrupts());
}

Next raiseSa1Irq() {
    lineBudget += sa1IrqCycles;
    const Next next = raiseIrq();
    timerIrqLineTest(); // a timer IRQ of this same line waits for the handler's end
    return next;
}

// Lines and frames

// The 65816 paces the sound CPU, which must be kept going without it.
constexpr unsigned soundBurstLength = 30;

void soundBurst(unsigned steps) {
    for (unsigned step = 0; step < steps; ++step)
        stepSoundCpuUnlessWaiting();
}

void soundBurstOnIdleLine() { soundBurst(soundBurstLength); }

// A 65816 that waits for transfers is not idle, even in its wait loop: each of its lines goes to them.
void visibleLineWork() {
    if (idleWaitTestDue(scheduler.currentScanline) && !io.transferTime.owedCycles)
        testIdleWait(cpuContext.hostPc());
    runHdmaUnlessSkipped();
    drawLine();
    if (!(schedulerFlags & SchedulerFlag::mainCpuRuns)) {
        if (soundInterleaved())
            soundBurstOnIdleLine();
        lineBudget = 0; // which leaves an idle 65816 one instruction a line
    }
}

Next finishVblankStart() {
    if (const std::optional<LoopExit> reason = continueVblank())
        return stopFor(*reason);
    if (!raiseNmiFlag())
        return Next::sameCode;
    if (io.transferTime.owedCycles) {
        io.transferTime.nmiHeld = true;
        return Next::sameCode;
    }
    endWai();
    sampleIdleWait(cpuContext.hostPc());
    enterNmi();
    return Next::newCode;
}

// Once a frame. A game that shortens the picture when the beam is already below its new end has stepped over the
// usual line, and gets it on the next; one that lengthens the picture after vertical blank has begun gets no other.
bool vblankStartsHere() { return !scheduler.vblankReached && scheduler.currentScanline > io.lastVisibleLine; }

Next endOfFrame() {
    lineBudget /= 2; // line 0 is half a line
    io.interlaceField ^= 1;
    scheduler.currentScanline = 0;
    scheduler.vblankReached = false;
    endSoundCpuPortWait();
    checkSoundCpuStall(soundCpuRegisters.soundCpuPc);
    if (stallDetector.stallRestartRequest)
        return stopFor(LoopExit::stallRestart);
    clearNmiFlag();
    initHdmaFrame();
    return !quirks.skipFrameWrapIrqTest && timerIrqLineTest() ? raiseIrq() : Next::sameCode;
}

Next scanlineEvents() {
    const u16 line = scheduler.currentScanline;
    if (vblankStartsHere()) {
        const std::optional<LoopExit> reason = beginVblank();
        return reason ? stopFor(*reason) : finishVblankStart();
    }
    if (line == io.lastVisibleLine)
        runHdmaLine();
    if (sa1InterruptsMainCpu())
        return raiseSa1Irq();
    if (timerIrqLineTest())
        return raiseIrq();
    if (line <= io.lastVisibleLine - 2)
        visibleLineWork();
    return Next::sameCode;
}

Next nextScanline() {
    chooseCodeWindowAtLineEnd();
    lineBudget += scheduler.cyclesPerLine;
    scheduler.splitsInLine = 0;
    if (++scheduler.currentScanline > scheduler.totalLines)
        return endOfFrame();
    if (scheduler.soundRunning)
        tickSoundTimers();
    return scanlineEvents();
}

// Inline in both loops below, as in the run loop before there was a second: it is the hot path.
[[gnu::always_inline]] inline Next endOfSlice() {
    if (scheduler.lateNmi.pending)
        return takeLateNmi();
    if (scheduler.midLineIrq.pending)
        return takeMidLineIrq();
    if (cartridge.sa1Present && runSa1Turn())
        return Next::sameCode;
    runDeferredLineWork();
    if (cartridge.superFxPresent)
        runSuperFxSliceMainLoop();
    return nextScanline();
}

// Transfers past what the console moves in a frame take their time from the 65816 (dma.cpp): it runs nothing until
// they are over, as the lines pass. The sound CPU goes on as beside an idle 65816. True while they fill the slice; at
// their end, an NMI that came meanwhile is taken.
bool transfersTakeSlice(Next& next) {
    TransferTime& time = io.transferTime;
    const u8 spent = static_cast<u8>(std::min<u32>(time.owedCycles, lineBudget));
    time.owedCycles -= spent;
    lineBudget -= spent;
    if (soundInterleaved())
        soundBurst((spent * soundBurstLength + lineBudgetUnits() - 1) / lineBudgetUnits());
    if (time.owedCycles)
        return true;
    if (std::exchange(time.nmiHeld, false)) {
        endWai();
        enterNmi();
        next = Next::newCode;
    }
    return false;
}

// The slices that the transfers fill. The instruction that was to run waits for them, paid for or not, unless an
// interrupt comes first; what comes next is returned.
[[gnu::noinline]] Next waitForTransfers(Next next) {
    while (next != Next::stop && transfersTakeSlice(next)) {
        const Next after = endOfSlice();
        next = after == Next::sameCode ? next : after;
    }
    return next;
}

void runExecutionLoop(Next next) {
    for (; next != Next::stop; next = endOfSlice()) {
        if (io.transferTime.owedCycles && (next = waitForTransfers(next)) == Next::stop) [[unlikely]]
            return;
        if (next == Next::newCode)
            chargeAndDispatchOpcode();
        else
            dispatchOpcode();
    }
}

} // namespace

LoopExit runMachine() {
    stepper.debuggerStepping = false;
    soundPaused = false;
    scheduler.vblankReached = scheduler.currentScanline > io.lastVisibleLine;
    loadRunContext();

    // A movie must not notice a pause: its vertical blank goes on from where it stopped, with the interleave as it
    // was. Otherwise the empty budget brings the line's end, and vertical blank, again.
    if (session.movieActive()) {
        runExecutionLoop(finishVblankStart());
    } else {
        schedulerFlags &= ~SchedulerFlag::soundInterleaved;
        if (scheduler.soundRunning)
            schedulerFlags |= SchedulerFlag::soundInterleaved;
        runExecutionLoop(Next::newCode);
    }
    endSoundCpuPortWait();
    saveRunContext();
    return loopExit;
}

} // namespace tavro
