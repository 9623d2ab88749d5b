// The pieces of a line's end that the run loop and the single-step driver both do.
#pragma once

#include "core/frame_chores.h"
#include "core/io/dma.h"
#include "core/io/io_state.h"
#include "core/scheduler/scheduler.h"
#include "sound/mixer/voices.h"
#include "video/video.h"

#include <utility>

namespace tavro {

// The budget of a line that the 65816 has to itself, on a cartridge with an SA-1.
inline constexpr u8 sa1CartridgeLineCycles = 150;
// What an IRQ from the SA-1 adds to the budget.
inline constexpr u8 sa1IrqCycles = 10;

// Voices start a line after the line of their KON write, which leaves time for the writes that follow it. Most lines
// have none to start.
inline void runDeferredKeyOn() {
    if (!(io.latchedKeyOnMask | io.pendingKeyOnMask))
        return;
    if (io.latchedKeyOnMask)
        processPendingKeyOn(io.latchedKeyOnMask);
    io.latchedKeyOnMask = std::exchange(io.pendingKeyOnMask, 0);
}

// What was put off until the end of the line.
inline void runDeferredLineWork() {
    if (frameChores->pageFlipPending)
        frameChores->pollPageFlip();
    if (io.oamAddressWritten)
        rebuildSpritesMidFrame();
    runDeferredKeyOn();
}

// Line 0 has a step of HDMA only when an IRQ comes at the frame's wrap, and that step is line 1's: whatever the
// IRQ, the tables must not run a line ahead for the rest of the frame.
inline void runHdmaUnlessSkipped() {
    if (std::exchange(scheduler.hdmaStepAhead, false))
        return;
    if (scheduler.hdmaSkipCountdown)
        --scheduler.hdmaSkipCountdown;
    else
        runHdmaLine();
    scheduler.hdmaStepAhead = scheduler.currentScanline == 0;
}

inline void renderLineUnlessSkipped() {
    if (!scheduler.skipFrameFlag)
        renderScanline();
}

// The NMI has the first line of vertical blank: a timer set to it is moved to the next.
inline void moveTimerOffNmiLine() {
    if (io.vTimerLine == scheduler.currentScanline)
        ++io.vTimerLine;
}

} // namespace tavro
