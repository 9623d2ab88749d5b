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

// Code that runs on past the edge of its window, instruction after instruction or by a short branch, reads what
// follows in that window until the line's end. There the window is chosen again from PB and the PC, as a resume
// chooses it: the run loop stops only at a line's end, so a stop (for a movie's frame, a saved state, a menu) changes
// nothing that the program runs. A running SA-1's window is chosen again with it.
void chooseCodeWindowAtLineEnd();

// Runs a slice whose first instruction is still to be paid for: after a resume or an interrupt entry.
void chargeAndDispatchOpcode();

// Runs a slice whose first instruction has paid: after a line end.
void dispatchOpcode();

// What the main CPU is about, in one byte that each slice sets and clears at once.
namespace MainCpuActivity {
inline constexpr u8 dispatching = 0x01; // dispatchOpcode() runs it, and not a single step
inline constexpr u8 executing = 0x02; // one of its instructions runs; cheats and the debugger use the bus between them
} // namespace MainCpuActivity

inline u8 mainCpuActivity = 0;

[[nodiscard]] inline bool mainCpuDispatching() { return mainCpuActivity & MainCpuActivity::dispatching; }

// The pieces of a single step.
void spendSoundCredit();           // does nothing unless the sound CPU is interleaved
[[nodiscard]] bool chargeOpcode(); // true when the budget borrowed
void stepOpcode();                 // runs the instruction at the PC, and no other

// Push the frame and move to the handler; they run nothing. enterNmi() sets `inNmiHandler`.
void enterNmi();
void enterIrq();

// For register handlers: the code that follows the instruction making the access, on whichever processor runs;
// null if none does. A few hundred bytes either side can be read; write with patchMemory().
[[nodiscard]] u8* runningHostPc();

} // namespace tavro
