#include "core/scheduler/scheduler.h"

#include "core/cpu/cpu.h"
#include "core/cpu/sound_interleave.h"
#include "core/messages.h"

#include <utility>

namespace tavro {

// A cycle unit is a cycle of the instruction table, which leaves out every extra: hence the cuts, and the deeper
// one for fast ROM.
void computeCyclesPerLine(unsigned executePercent) {
    constexpr LineBudgets nominal{171, 180, 42, 45};
    constexpr unsigned slowPercent = 95, fastPercent = 87;
    const auto scale = [executePercent](u8 cycles, unsigned percent) {
        return static_cast<u8>(cycles * percent / 100 * executePercent / 100);
    };
    scheduler.scaledBudgets = {scale(nominal.slowLine, slowPercent), scale(nominal.fastLine, fastPercent),
                               scale(nominal.slowHblank, slowPercent), scale(nominal.fastHblank, fastPercent)};
}

void selectVideoTiming(bool pal) {
    scheduler.palTiming = pal;
    scheduler.totalLines = pal ? palTotalLines : ntscTotalLines;
    messageLine.messageDuration = 2 * scheduler.framesPerSecond();
}

void takeNmiAfterThisInstruction() {
    LateNmi& nmi = scheduler.lateNmi;
    if (nmi.pending)
        return;
    nmi = {.pending = true, .budgetHeld = mainCpuDispatching()};
    if (nmi.budgetHeld)
        nmi.heldBackCycles = std::exchange(lineBudget, 0);
}

void selectSoundInterleave() {
    schedulerFlags = SchedulerFlag::mainCpuRuns | (scheduler.soundRunning ? SchedulerFlag::soundInterleaved : 0);
}

} // namespace tavro
