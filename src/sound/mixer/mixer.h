// The block mixer: adds up the eight voices and the echo for one half of the card's buffer at a time.
#pragma once

#include "sound/mixer/sound_rate.h"

#include <array>

namespace tavro {

// The simple loops take this many values at a time, which lets the compiler turn them into vector code. What they
// make of the few values beyond the end of a block is never heard.
inline constexpr std::size_t groupLength = 8;

[[nodiscard]] constexpr std::size_t wholeGroups(std::size_t values) {
    return (values + groupLength - 1) / groupLength * groupLength;
}

inline constexpr std::size_t mixBufferLength = 2 * wholeGroups(maxSamplesPerHalf / 2);

// Left and right alternate in stereo. The values are not yet clamped to 16 bits.
using MixBuffer = std::array<i32, mixBufferLength>;
inline MixBuffer mixBuffer{};

// Fills the first soundFormat.samplesPerHalf values of mixBuffer, and updates ENVX and ENDX.
void mixSoundBlock();

} // namespace tavro
