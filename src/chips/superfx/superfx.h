// The SuperFX, a cartridge's graphics processor, as the rest of the machine sees it. It runs in slices at the ends
// of lines, in no time for the 65816. Its RAM is the first 256 KB of the chip memory.
#pragma once

#include "base/types.h"

namespace tavro {

// When a cartridge is detected, whether it has the chip or not: the registers' power-on state.
void resetSuperFx();
// At a reset of the machine: gives up a running job.
void stopSuperFx();
// Gives what a save state does not hold its starting value, so that a movie replays as it was recorded.
void forgetUnsavedSuperFxState();

void installSuperFxReadHandlers();
void installSuperFxWriteHandlers();

// The slice of a line end, and the single-step driver's. Each does nothing unless a job is running.
void runSuperFxSliceMainLoop();
void runSuperFxSliceStepLoop();

// The register block of a save state; the first 128 KB of the chip's RAM come before it in the file.
inline constexpr std::size_t superFxStateSize = 692;
void writeSuperFxState(ByteSpan block);
void readSuperFxState(ByteView block);

} // namespace tavro
