// How long the envelopes' phases and the echo's delay last, in output frames at the current mixing rate.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

inline constexpr u32 never = 0xFFFF'FFFF;

struct TimeTables {
    std::array<u32, 16> echoDelayTimes;
    std::array<u32, 16> attackTimes;
    std::array<u32, 8> decayTimes;
    std::array<u32, 32> sustainTimes;
    std::array<u32, 32> gainLinearTimes; // increase and decrease
    std::array<u32, 32> gainExponentialDecreaseTimes;
};

extern TimeTables envelopeTimeTables;

void scaleTimeTablesToRate(u32 mixingRate);

} // namespace tavro
