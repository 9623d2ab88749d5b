// A line of colour indices, and the operations that both renderers build their pictures from. They work on eight
// pixels in a 64-bit word, or on sixteen bytes in one of the compiler's portable vectors, with no test per pixel.
#pragma once

#include "base/little_endian.h"

#include <array>
#include <memory>

namespace tavro {

inline constexpr unsigned lineWidth = 256;

// Index 0 is transparent. The margins take the parts of tiles and sprites that stick out of the screen.
class alignas(16) IndexLine {
public:
    static constexpr unsigned margin = 16;

    [[nodiscard]] u8* pixels() { return std::assume_aligned<16>(bytes.data() + margin); }
    [[nodiscard]] const u8* pixels() const { return std::assume_aligned<16>(bytes.data() + margin); }
    [[nodiscard]] u8 operator[](unsigned x) const { return bytes[margin + x]; }

    void clear(); // the visible pixels only

private:
    std::array<u8, margin + lineWidth + margin> bytes{};
};

// ---- Eight pixels in a word, the leftmost in the low byte ----

inline constexpr u64 eachByte = 0x0101010101010101;

[[nodiscard]] inline u64 mirrorPixels(u64 pixels) { return __builtin_bswap64(pixels); }

// ---- Vectors. A comparison gives all ones or zero in each lane ----

using ByteVector [[gnu::vector_size(16)]] = u8;
using WordVector [[gnu::vector_size(16)]] = u16;
using RowPairVector [[gnu::vector_size(16)]] = u64;
inline constexpr unsigned wordLanes = sizeof(WordVector) / sizeof(u16);

[[nodiscard]] inline ByteVector loadBytes(const u8* source) { return loadLe<ByteVector>(source); }
[[nodiscard]] inline ByteVector joinRows(u64 first, u64 second) {
    return reinterpret_cast<ByteVector>(RowPairVector{first, second});
}
[[nodiscard]] inline bool anyLane(ByteVector bytes) {
    const auto words = std::bit_cast<std::array<u64, 2>>(bytes);
    return words[0] | words[1];
}
[[nodiscard]] inline ByteVector isZero(ByteVector bytes) { return reinterpret_cast<ByteVector>(bytes == 0); }
[[nodiscard]] inline WordVector isZero(WordVector words) { return reinterpret_cast<WordVector>(words == 0); }

// Eight colours of a palette, by eight indices.
[[nodiscard]] inline WordVector lookUpColours(const u16* palette, const u8* indices) {
    WordVector colours{palette[indices[0]]};
#pragma GCC unroll 7
    for (unsigned lane = 1; lane < wordLanes; ++lane)
        colours[lane] = palette[indices[lane]];
    return colours;
}

// `chosen` where the mask is set, `otherwise` where it is not.
template <class Vector>
[[nodiscard]] inline Vector selectLanes(Vector mask, Vector chosen, Vector otherwise) {
    return ((chosen ^ otherwise) & mask) ^ otherwise;
}

// Calls step(x) for x = 0, 16 ... 240, without a loop.
template <class Step>
[[gnu::always_inline]] inline void forEachVector(Step step) {
#pragma GCC unroll 16
    for (unsigned x = 0; x < lineWidth; x += sizeof(ByteVector))
        step(x);
}

// ---- Whole lines of 256 pixels, at any alignment ----

inline void clearLine(u8* line) {
    forEachVector([=](unsigned x) { storeLe(line + x, ByteVector{}); });
}

inline void IndexLine::clear() { clearLine(pixels()); }

// Draws the opaque pixels of `layer` over `line`.
[[gnu::always_inline]] inline void overlayLine(u8* line, const u8* layer) {
    forEachVector([=](unsigned x) {
        const ByteVector pixels = loadBytes(layer + x);
        storeLe(line + x, (loadBytes(line + x) & isZero(pixels)) | pixels);
    });
}

} // namespace tavro
