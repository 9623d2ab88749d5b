// The SA-1: a second 65816 on the cartridge, which runs in slices between the main processor's.
#pragma once

#include "core/memory.h"

namespace tavro {

inline constexpr auto bwRam = chipRam;
// What the battery file and a save state hold of it.
inline constexpr auto savedBwRam = bwRam.first<savedChipRamSize>();

// Slice units used in this line; the scheduler ends the line by it and then clears it.
inline u8 sa1SliceCounter = 0;

// Power-on values, with the default ROM banks.
void resetSa1();

// What a reset keeps, I-RAM included, is as at the program's start. A reset must follow.
void forgetSa1State();

void installSa1ReadHandlers();
void installSa1WriteHandlers();

// In reset or told to wait: no slice is to be run.
[[nodiscard]] bool sa1Held();

// Gives the SA-1 its turn, counts it in `sa1SliceCounter` and leaves the main processor's next `lineBudget`.
void runSa1Slice();

// After a line's last slice: looks for the known wait loops of both processors.
void detectSa1WaitLoops();

// True when the main processor is to take an IRQ now, which is then marked as handed over; they test its I flag.
// The first serves the SA-1's own IRQ and then the DMA's, the second only the DMA's.
[[nodiscard]] bool handOffSa1Interrupts();
[[nodiscard]] bool handOffSa1DmaInterrupt();

// The register block of a save state, which `savedBwRam` follows in the file. Any content can be read.
// Both directions also start the wait detectors afresh, so that the saving and the loading run go on alike.
inline constexpr std::size_t sa1StateSize = 2741;
void writeSa1State(ByteSpan block);
void readSa1State(ByteView block);

} // namespace tavro
