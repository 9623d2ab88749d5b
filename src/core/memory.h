// Every memory that a 65816 can run code from, laid out in one arena.
//
// Code and ROM are read at "window base + 16-bit address" without a test. The arena has room for a whole bank
// behind every base that the memory map can produce, so no cartridge can reach outside it.
#pragma once

#include "base/little_endian.h"

namespace tavro {

inline constexpr std::size_t kilobyte = 1024;
inline constexpr std::size_t megabyte = 1024 * kilobyte;
inline constexpr std::size_t bankSize = 64 * kilobyte;
inline constexpr std::size_t romBufferSize = 6 * megabyte + 36 * kilobyte;
inline constexpr std::size_t workRamSize = 2 * bankSize;
inline constexpr std::size_t iRamSize = 2 * kilobyte;

namespace arena {

// A bank, and the operands of an instruction at its very end.
inline constexpr std::size_t gap = bankSize + 4 * kilobyte;
// How far the bank formulas and bank registers reach, whatever the image's size.
inline constexpr std::size_t romReach = 8 * megabyte;

inline constexpr std::size_t romStart = gap;
inline constexpr std::size_t workRamStart = romStart + romReach + gap;
inline constexpr std::size_t sramStart = workRamStart + workRamSize + gap;
inline constexpr std::size_t iRamStart = sramStart + bankSize + gap;
inline constexpr std::size_t dmaRegistersStart = iRamStart + gap + gap;
inline constexpr std::size_t c4RamStart = dmaRegistersStart + gap;
inline constexpr std::size_t size = c4RamStart + gap;

extern u8 bytes[size];

template <std::size_t length>
constexpr std::span<u8, length> region(std::size_t start) {
    return std::span<u8, length>(bytes + start, length);
}

} // namespace arena

inline constexpr auto romBuffer = arena::region<romBufferSize>(arena::romStart);
inline constexpr u8* romBufferPointer = romBuffer.data();

// The SuperFX's RAM or the SA-1's BW-RAM. It lies 4 MB into the ROM buffer.
inline constexpr auto chipRam = arena::region<256 * kilobyte>(arena::romStart + 4 * megabyte);
inline constexpr u8* chipRamPointer = chipRam.data();
inline constexpr std::size_t savedChipRamSize = 128 * kilobyte; // what a save state holds of it

inline constexpr auto workRam = arena::region<workRamSize>(arena::workRamStart);
inline constexpr auto sram = arena::region<bankSize>(arena::sramStart);

// The SA-1's internal RAM. A word at its last address takes the spare byte behind it.
inline constexpr auto iRamWithSpareByte = arena::region<iRamSize + 1>(arena::iRamStart);
inline constexpr auto iRam = iRamWithSpareByte.first<iRamSize>();

// $4300-$437F. They are here, and not with the other registers, because games run code from them.
inline constexpr auto dmaRegisters = arena::region<128>(arena::dmaRegistersStart);

// Fills the ROM buffer, the chip RAM in it and the absent ROM around it with $FF.
void clearRomBuffer();

// Stores a byte at a place in the arena, unless that place lies between the memories.
void patchMemory(u8* place, u8 value);

// Words in a memory whose size is a power of two. Each byte wraps inside it.
template <std::size_t size>
requires(std::has_single_bit(size)) [[nodiscard]] u16 loadWrapped16(std::span<u8, size> memory, std::size_t index) {
    return makeWord(memory[index % size], memory[(index + 1) % size]);
}

template <std::size_t size>
requires(std::has_single_bit(size)) void storeWrapped16(std::span<u8, size> memory, std::size_t index, u16 value) {
    memory[index % size] = lowByte(value);
    memory[(index + 1) % size] = highByte(value);
}

} // namespace tavro
