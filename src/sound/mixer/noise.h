// Noise, read from a table: for the voices that NON switches to it, and in place of samples that overflow on purpose.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

using NoiseTable = std::array<i16, 0x4000>;
extern const NoiseTable noiseTable;

// One generator serves all voices.
struct NoiseGenerator {
    u32 noisePosition = 0;
    u32 noiseStep = 0;

    i16 next() {
        noisePosition += noiseStep;
        return noiseTable[noisePosition >> 18];
    }
};

inline NoiseGenerator noiseGenerator;

// From FLG's noise clock and the mixing rate.
void updateNoiseStep();

} // namespace tavro
