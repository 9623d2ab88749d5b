// Images whose 32 KB blocks are not stored in the order in which the memory map shows them.
#pragma once

#include "base/types.h"

namespace tavro {

inline constexpr std::size_t romBlockSize = 0x8000;

// Each of these works on the whole ROM buffer, in place.

// An interleaved image holds the upper halves of its 64 KB banks first, then the lower halves.
void deinterleaveRom(ByteSpan rom, std::size_t blockCount);

// The two steps of the 48-megabit layout; a LoROM image takes only the first.
void reorderRomUpperBlocks(ByteSpan rom);
void reorderLargeRomLayout(ByteSpan rom, std::size_t blockCount);

// Gives each of a SuperFX image's 64 blocks both halves of a bank, after unscrambling the dumps that need it.
void spreadSuperFxImage(ByteSpan rom);

} // namespace tavro
