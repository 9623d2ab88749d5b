// Unaligned little-endian loads and stores, each a single host instruction.
#pragma once

#include "base/types.h"

#include <bit>
#include <cstring>

namespace tavro {

static_assert(std::endian::native == std::endian::little, "emulated words are accessed in the host's byte order");

template <class T>
[[nodiscard]] inline T loadLe(const void* source) {
    // Copying through a local lets the source have any alignment and any type, where reading
    // through a cast pointer would break the language's alignment and aliasing rules. T must be
    // trivially copyable.
    T value;
    std::memcpy(&value, source, sizeof value);
    return value;
}

template <class T>
inline void storeLe(void* destination, T value) {
    std::memcpy(destination, &value, sizeof value);
}

[[nodiscard]] inline u16 load16(const void* source) { return loadLe<u16>(source); }
[[nodiscard]] inline u32 load32(const void* source) { return loadLe<u32>(source); }
[[nodiscard]] inline u64 load64(const void* source) { return loadLe<u64>(source); }
inline void store16(void* destination, u16 value) { storeLe(destination, value); }
inline void store32(void* destination, u32 value) { storeLe(destination, value); }
inline void store64(void* destination, u64 value) { storeLe(destination, value); }

[[nodiscard]] constexpr u8 lowByte(unsigned word) { return static_cast<u8>(word); }
// Bits above the low sixteen are dropped, so a sum that has carried out of a word still splits as
// a word: 0x18000 gives 0x80.
[[nodiscard]] constexpr u8 highByte(unsigned word) { return static_cast<u8>(word >> 8); }
// The low byte comes first, as it does in memory: makeWord(0x34, 0x12) is 0x1234.
[[nodiscard]] constexpr u16 makeWord(u8 low, u8 high) { return static_cast<u16>(low | high << 8); }
constexpr void setLowByte(u16& word, u8 value) { word = makeWord(value, highByte(word)); }
constexpr void setHighByte(u16& word, u8 value) { word = makeWord(lowByte(word), value); }

} // namespace tavro
