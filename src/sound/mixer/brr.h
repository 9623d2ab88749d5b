// BRR, the format of the samples in sound RAM: blocks of a header and sixteen 4-bit samples. Decoded blocks are kept
// in a cache that mirrors the RAM, two samples for each of its bytes.
#pragma once

#include "sound/mixer/voices.h"

namespace tavro {

// A block that starts at the top of the RAM runs on into the spare samples at the end.
inline constexpr u32 sampleCacheBytes = 0x40000;
inline std::array<i16, sampleCacheBytes / sizeof(i16) + samplesPerBrrBlock> sampleCache{};

void clearSampleCache();

// At power-on: the noise that stands in for overflowing blocks begins its table again.
void restartReplacementNoise();

// Makes the block at `address` the voice's current one, decoding it unless the cache may be used and has it.
void fetchBlockSamples(Voice& voice, u16 address);

[[nodiscard]] inline std::span<i16, samplesPerBrrBlock> currentBlockSamples(const Voice& voice) {
    return std::span<i16, samplesPerBrrBlock>(&sampleCache[voice.cachedBlockPointer / sizeof(i16)], samplesPerBrrBlock);
}

} // namespace tavro
