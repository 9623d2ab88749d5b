// The debugger's way of running the machine: one instruction at a time, with the timing of lines and interrupts but
// without the run loop's hot keys, presentation, link, movie, cheats and idle skipping.
#pragma once

#include "base/types.h"

namespace tavro {

struct Stepper {
    bool debuggerStepping = false; // the debugger has the machine: no frame is drawn or paced
    bool stepNmiTaken = false;     // set by every step that enters an NMI or an IRQ
    u8 stepCycleBudget = 0;        // the line's budget; the live one is 0 while a stepped instruction runs
};

inline Stepper stepper;

// Runs one instruction, or enters one interrupt. The machine is stopped before and after.
void stepOneInstruction();

} // namespace tavro
