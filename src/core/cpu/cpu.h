// Runs the main 65816.
//
// An instruction's cost is taken from `lineBudget` before it runs. When that borrows, the slice is over: the PC
// is left on the instruction, which has paid and runs first in the next slice.
#pragma once

#include "core/cpu/registers.h"
#include "core/cpu/sound_interleave.h"

namespace tavro {

// The three ways to run the same handlers. They differ in what happens between two instructions.
enum class InstructionSet : u8 { step, threaded, soundInterleaved };

// Power-on values: emulation mode, at the RESET vector. Sets the saved context, except `cpuSavedCycleCounter`.
void resetCpu();

// From the saved fields to the run context, the lazy flags, `lineBudget` and the direct page; and back.
void loadRunContext();
void saveRunContext(InstructionSet lastUsed);
inline void saveRunContext() {
    saveRunContext(soundInterleaved() ? InstructionSet::soundInterleaved : InstructionSet::threaded);
}

// Runs a slice whose first instruction is still to be paid for: after a resume or an interrupt entry.
void chargeAndDispatchOpcode();

// Runs a slice whose first instruction has paid: after a line end.
void dispatchOpcode();

// True while dispatchOpcode() runs the main CPU, and not a single step.
inline bool mainCpuDispatching = false;

// The pieces of a single step.
void spendSoundCredit();           // does nothing unless the sound CPU is interleaved
[[nodiscard]] bool chargeOpcode(); // true when the budget borrowed
void stepOpcode();                 // runs the instruction at the PC, and no other

// Push the frame and move to the handler; they run nothing. enterNmi() sets `inNmiHandler`, enterIrq() TIMEUP.
void enterNmi();
void enterIrq();

// For register handlers: the code that follows the instruction making the access, on whichever processor runs;
// null if none does. A few hundred bytes either side can be read; write with patchMemory().
[[nodiscard]] u8* runningHostPc();

} // namespace tavro
