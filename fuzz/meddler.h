// Cartridges of every kind, and the meddler: one whose program is a list of reads and writes of the registers.
// Random code soon halts, and seldom finds a register; any bytes at all make a meddler that keeps the machine busy.
#pragma once

#include "fuzz/input.h"

namespace tavro::fuzz {

inline constexpr std::size_t blockSize = 0x8000;
inline constexpr std::size_t headerSize = 0x40; // with the vectors, at the end of a block

// Layouts and chips.
inline constexpr unsigned cartridgeKindCount = 12;

// A whole image of that kind, from the block that the console finds at $8000.
[[nodiscard]] Bytes makeImage(u8 kind, ByteView block);

// Three bytes make a command. `data` is what DMA, the co-processors and the video memories find in the ROM.
[[nodiscard]] Bytes makeMeddler(u8 kind, ByteView commands, ByteView data);

// An ordinary game for the targets that are about something else.
[[nodiscard]] Bytes makeQuietGame(u8 kind = 0);

} // namespace tavro::fuzz
