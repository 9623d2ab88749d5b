// Sixteen-bit samples and factors eight at a time, and their products in 32 bits.
#pragma once

#include "base/types.h"

#include <array>
#include <bit>

namespace tavro {

using WordLanes [[gnu::vector_size(16)]] = i16;
using UnsignedWordLanes [[gnu::vector_size(16)]] = u16;
using LongLanes [[gnu::vector_size(16)]] = i32;
using PlaceLanes [[gnu::vector_size(16)]] = u32;

// The full products of the lanes in 32 bits: those of the first four lanes, then those of the last four.
[[nodiscard, gnu::always_inline]] inline std::array<LongLanes, 2> fullProducts(WordLanes values, WordLanes factors) {
    // The low halves wrap, which only unsigned lanes may do.
    const auto low =
        std::bit_cast<WordLanes>(std::bit_cast<UnsignedWordLanes>(values) * std::bit_cast<UnsignedWordLanes>(factors));
    WordLanes high;
    for (unsigned lane = 0; lane < 8; ++lane)
        high[lane] = static_cast<i16>(values[lane] * factors[lane] >> 16);
    return {std::bit_cast<LongLanes>(__builtin_shufflevector(low, high, 0, 8, 1, 9, 2, 10, 3, 11)),
            std::bit_cast<LongLanes>(__builtin_shufflevector(low, high, 4, 12, 5, 13, 6, 14, 7, 15))};
}

// (value x factor) >> 7 in each lane, as `scaleByVolume` has it for a factor in 128ths.
[[nodiscard, gnu::always_inline]] inline std::array<LongLanes, 2> scaledProducts(WordLanes values, WordLanes factors) {
    const auto [first, second] = fullProducts(values, factors);
    return {first >> 7, second >> 7};
}

} // namespace tavro
