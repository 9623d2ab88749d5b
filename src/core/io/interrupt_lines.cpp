/*
 * Derives the NMI line from its flag and enable bit, and reports a rise by comparing the level
 * before and after a change.
 */
#include "core/io/interrupt_lines.h"

namespace tavro {
namespace {

bool nmiLineHigh() { return io.nmiTimerEnable & Nmitimen::nmi && io.nmiLineFlag; }

// No timer can hold its line up while both are off.
void lowerTimerLineUnlessTimerOn() {
    if (!(io.nmiTimerEnable & (Nmitimen::hTimer | Nmitimen::vTimer)))
        io.timeUpFlag = 0;
}

} // namespace

bool writeNmiTimerEnable(u8 value) {
    const bool wasHigh = nmiLineHigh();
    io.nmiTimerEnable = value;
    lowerTimerLineUnlessTimerOn();
    // With the flag up, $80 written over $80 gives false, but $00 and then $80 a new edge.
    return !wasHigh && nmiLineHigh();
}

bool raiseNmiFlag() {
    const bool wasHigh = nmiLineHigh();
    io.nmiFlag = nmiFlagSet;
    io.nmiLineFlag = true;
    return !wasHigh && nmiLineHigh();
}

void restoreTimerLine(bool waiting) {
    if (waiting)
        raiseTimerFlag();
    // Comes last, so that a waiting IRQ is dropped when both timers are off.
    lowerTimerLineUnlessTimerOn();
}

void clearNmiFlag() {
    io.nmiFlag = nmiFlagClear;
    io.nmiLineFlag = false;
}

} // namespace tavro
