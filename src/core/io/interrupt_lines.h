// The processor's two interrupt inputs, as the console drives them from its flags.
//
// The timer's IRQ is a level, TIMEUP's flag: from the timer's match it is taken at every line end at which the I flag
// is clear, until $4211 is read or NMITIMEN is written with both timers off. The NMI is an edge: it is taken when
// NMITIMEN bit 7 AND the flag of $4210 rises, at the start of vertical blank or at a late write of NMITIMEN.
#pragma once

#include "core/io/io_state.h"

namespace tavro {

inline void raiseTimerFlag() { io.timeUpFlag = timeUpFlagSet; }
[[nodiscard]] inline bool timerIrqLineHigh() { return io.timeUpFlag != 0; }
// After a state's load, with `waiting` the IRQ that earlier states kept apart from TIMEUP. Those also left TIMEUP set
// after any IRQ, a co-processor's too, and after the timers were turned off: with both off, the line stays low.
void restoreTimerLine(bool waiting);

// Each of these is true when it raises the NMI line.
[[nodiscard]] bool writeNmiTimerEnable(u8 value);
[[nodiscard]] bool raiseNmiFlag(); // at the start of vertical blank

void clearNmiFlag(); // at the frame's wrap
// Any read of $4210 lowers the line, also the NMI handler's own, after which `nmiFlag` stays for the main loop.
inline void lowerNmiLine() { io.nmiLineFlag = false; }

} // namespace tavro
