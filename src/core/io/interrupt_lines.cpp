#include "core/io/interrupt_lines.h"

namespace tavro {
namespace {

bool nmiLineHigh() { return io.nmiTimerEnable & Nmitimen::nmi && io.nmiLineFlag; }

} // namespace

bool writeNmiTimerEnable(u8 value) {
    const bool wasHigh = nmiLineHigh();
    io.nmiTimerEnable = value;
    if (!(value & (Nmitimen::hTimer | Nmitimen::vTimer)))
        io.timeUpFlag = 0;
    return !wasHigh && nmiLineHigh();
}

bool raiseNmiFlag() {
    const bool wasHigh = nmiLineHigh();
    io.nmiFlag = nmiFlagSet;
    io.nmiLineFlag = true;
    return !wasHigh && nmiLineHigh();
}

void clearNmiFlag() {
    io.nmiFlag = nmiFlagClear;
    io.nmiLineFlag = false;
}

} // namespace tavro
