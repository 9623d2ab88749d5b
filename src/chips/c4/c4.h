// The C4, a cartridge's sprite processor: 8 KB of RAM at $6000-$7FFF of the system banks, with a command register
// in it. Once a frame it turns the game's list of objects into an image of OAM. Its RAM is never saved.
#pragma once

#include "core/memory.h"

namespace tavro {

// In the arena, since code can run from it.
inline constexpr std::size_t c4RamSize = 0x2000;
inline constexpr auto c4Ram = arena::region<c4RamSize>(arena::c4RamStart);

// These take the CPU's address. A word at $7FFF ends at $6000.
[[nodiscard]] inline u8 readByteC4(u16 address) { return c4Ram[address % c4RamSize]; }
[[nodiscard]] u16 readWordC4(u16 address);
void writeByteC4(u16 address, u8 value);
void writeWordC4(u16 address, u16 value);

void initC4Interface();

// At the start of vertical blank, so that the game's NMI handler finds the image ready.
void convertC4Objects();

} // namespace tavro
