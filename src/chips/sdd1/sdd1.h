// The S-DD1 maps 1 MB blocks of a large ROM into banks $C0-$FF, and feeds a DMA transfer from a fixed address with
// the bytes that follow that address. The bytes are delivered as they are stored: nothing is decompressed.
#pragma once

namespace tavro {

void installSdd1ReadHandlers();
void installSdd1WriteHandlers();

// Maps the blocks that `sdd1BankValues` name: after a reset, and after a state is loaded.
void reapplySdd1BankMaps();

// No transfer is expected any more. A state does not hold whether one was.
void disarmSdd1();

} // namespace tavro
