// The eight DMA channels. General DMA copies a block between the bus and the registers $2100-$21FF inside the write
// that starts it; HDMA sends a few bytes from a table on every line. Neither costs the 65816 any time.
#pragma once

namespace tavro {

// $420B, $420C and $4300-$437F.
void installDmaReadHandlers();
void installDmaWriteHandlers();

// Whether the register access being served comes from a channel, and not from an instruction.
[[nodiscard]] bool dmaRunning();

// At the frame wrap: starts the enabled channels from the tops of their tables.
void initHdmaFrame();

void runHdmaLine();

} // namespace tavro
