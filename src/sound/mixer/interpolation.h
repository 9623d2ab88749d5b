// The DSP's four-point Gaussian interpolation between the samples of a voice.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

// The DSP's bell curve from its foot to its peak. The four points that go with one phase add up to about 2048.
[[nodiscard]] std::array<i16, 512> gaussianCurve();

// For each of the 256 phases between two samples, the weights of four samples from the oldest to the newest.
using GaussTable = std::array<std::array<i16, 4>, 256>;
extern const GaussTable gaussTable;

[[nodiscard]] inline i16 interpolate(const i16* samples, u8 phase) {
    const auto& weights = gaussTable[phase];
    return static_cast<i16>(
        (samples[0] * weights[0] + samples[1] * weights[1] + samples[2] * weights[2] + samples[3] * weights[3]) >> 11);
}

} // namespace tavro
