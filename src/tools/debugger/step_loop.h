// Running the machine instruction by instruction, for the debugger and for the search for a song's start.
// No frame is drawn or heard meanwhile. A movie would miss these frames, so any step ends it.
#pragma once

#include "base/types.h"

namespace tavro::debugger {

inline u32 debuggerInstructionCount = 0;

// With `untilSoundCpuIsDue`, goes on until the next step will also run an instruction of the sound CPU.
void stepDebuggerInstruction(bool untilSoundCpuIsDue);
[[nodiscard]] bool soundCpuIsDue();

// Each of these runs at least one instruction, and gives up when Esc is typed.

void traceInstructions(u32 count);

// Stops at any address that maps to the same memory.
void runToBreakpoint(u8 bank, u16 offset);
void runToSoundBreakpoint(u16 address);

// Until an interrupt is entered or the sound program signals.
void waitForSignal();

// Until a voice is keyed on or the sound program signals.
void runUntilSongStart();

} // namespace tavro::debugger
