// The DSP's four-point Gaussian interpolation between the samples of a voice.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

// The DSP's bell curve from its foot to its peak. The four points that go with one phase add up to about 2048.
[[nodiscard]] std::array<i16, 512> gaussianCurve();

// The four weights are followed by zeros: eight products are one vector instruction, and four are not.
inline constexpr std::size_t interpolationReach = 8;

// For each of the 256 phases between two samples, the weights of four samples from the oldest to the newest.
using GaussTable = std::array<std::array<i16, interpolationReach>, 256>;
extern const GaussTable gaussTable;

[[nodiscard]] inline i16 interpolate(const i16* samples, u8 phase) {
    i32 sum = 0;
    for (std::size_t index = 0; index < interpolationReach; ++index)
        sum += samples[index] * gaussTable[phase][index];
    return static_cast<i16>(sum >> 11);
}

} // namespace tavro
