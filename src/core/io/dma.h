// The eight DMA channels. General DMA copies a block between the bus and the registers $2100-$21FF inside the write
// that starts it; HDMA sends a few bytes from a table on every line. Neither costs the 65816 any time, but for the
// transfers of a frame past what the console moves in one.
#pragma once

#include "base/types.h"

namespace tavro {

// $420B, $420C and $4300-$437F.
void installDmaReadHandlers();
void installDmaWriteHandlers();

// Whether the register access being served comes from a channel, and not from an instruction.
[[nodiscard]] bool dmaRunning();

// At the frame wrap: starts the enabled channels from the tops of their tables.
void initHdmaFrame();

// The 65816's budget for a whole line, by which the transfers past a frame's worth count the time they take.
[[nodiscard]] u32 lineBudgetUnits();

// At the start of vertical blank: the transfers of the frame that follows are free again, up to what the console moves
// in a frame less the time that the last ones take of it still.
void beginTransferFrame();

void runHdmaLine();

} // namespace tavro
