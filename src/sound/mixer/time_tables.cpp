/*
 * Keeps the envelope and echo times in output frames, by rescaling a constant set of times written
 * for 11025 Hz to the current mixing rate. Each change of rate starts again from the constant set,
 * so rounding errors do not build up from one change to the next. The result is the shared
 * envelopeTimeTables, which holds the unscaled times until the first call.
 */
#include "sound/mixer/time_tables.h"

namespace tavro {
namespace {

constexpr u32 baseRate = 11025;

// Counts of frames at 11025 Hz: 11025 lasts one second, and 172 about 16 ms.
constexpr TimeTables timesAtBaseRate{
    .echoDelayTimes{2, 172, 344, 517, 689, 861, 1033, 1205, 1378, 1550, 1722, 1895, 2067, 2239, 2412, 2584},
    .attackTimes{45202, 28665, 16537, 11025, 7056, 4189, 2866, 1764, 1058, 705, 441, 264, 176, 110, 66, 4},
    .decayTimes{13230, 8158, 4851, 3197, 1984, 1212, 815, 407},
    .sustainTimes{never, 418950, 308700, 265600, 209475, 154350, 132300, 103635, 78277, 65047, 51817,
                  38587, 31972,  26460,  19845,  16537,  13230,  9702,   8158,   6504,  4851,  4079,
                  3197,  2425,   1984,   1653,   1212,   1014,   815,    606,    407,   308},
    .gainLinearTimes{never, 45202, 34177, 28665, 22050, 16537, 14332, 11025, 8489, 7056, 5622,
                     4189,  3528,  2866,  2094,  1764,  1433,  1058,  882,   705,  529,  441,
                     352,   264,   220,   176,   132,   110,   88,    66,    44,   22},
    .gainExponentialDecreaseTimes{never, 418950, 308700, 264600, 209470, 154350, 132300, 103635, 78277, 65047, 51817,
                                  38587, 31972,  26460,  19845,  16537,  13230,  9702,   8158,   6504,  4851,  4079,
                                  3197,  2425,   1984,   1653,   1212,   1014,   815,    606,    407,   198},
};

void scaleTimeTableToRate(std::span<u32> times, u32 mixingRate) {
    for (u32& time : times) {
        // The marker must stay exact, or it would turn into an ordinary count. Both rates are
        // first cut to whole sixteenths, so 11025 at 32768 Hz becomes 11025 * 2048 / 689 = 32770.
        if (time != never)
            time = static_cast<u32>(u64{time} * (mixingRate / 16) / (baseRate / 16));
    }
}

} // namespace

constinit TimeTables envelopeTimeTables = timesAtBaseRate;

void scaleTimeTablesToRate(u32 mixingRate) {
    envelopeTimeTables = timesAtBaseRate;
    // A table added to TimeTables must be named here and listed in the loop too, or it keeps its
    // unscaled times.
    auto& [echoDelay, attack, decay, sustain, linear, exponential] = envelopeTimeTables;
    for (const auto times :
         std::initializer_list<std::span<u32>>{echoDelay, attack, decay, sustain, linear, exponential})
        scaleTimeTableToRate(times, mixingRate);
}

} // namespace tavro
