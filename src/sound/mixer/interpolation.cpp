#include "sound/mixer/interpolation.h"

#include "base/little_endian.h"
#include "sound/mixer/sample_lanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace tavro {
namespace {

constexpr std::array<unsigned, 4> pointsOfPhase(unsigned phase) {
    return {255 - phase, 511 - phase, 256 + phase, phase};
}

// A sinc function under a Blackman window.
double curveHeight(unsigned point) {
    using std::numbers::pi;
    const double k = 511.5 - point;
    const double window = 0.42 + 0.5 * std::cos(2 * pi * k / 1023) + 0.08 * std::cos(4 * pi * k / 1023);
    return std::sin(pi * k * 1.28 / 1024) / k * window;
}

// Each weight is made one less, so that four of them never add up to enough to overflow a sample.
GaussTable buildGaussTable() {
    const auto curve = gaussianCurve();
    GaussTable table{};
    for (unsigned phase = 0; phase < table.size(); ++phase)
        std::ranges::transform(pointsOfPhase(phase), table[phase].begin(),
                               [&](unsigned point) { return std::max<i16>(curve[point] - 1, 0); });
    return table;
}

} // namespace

std::array<i16, 512> gaussianCurve() {
    std::array<i16, 512> curve{};
    for (unsigned phase = 0; phase < 128; ++phase) {
        double sum = 0;
        for (const unsigned point : pointsOfPhase(phase))
            sum += curveHeight(point);
        for (const unsigned point : pointsOfPhase(phase))
            curve[point] = static_cast<i16>(std::lround(curveHeight(point) * 2048 / sum));
    }
    return curve;
}

const GaussTable gaussTable = buildGaussTable();

i16 interpolateFrame(const i16* window, u32 position) {
    // The curve as the mixer weighs with it: made one less where it is not 0.
    static const std::array<i16, 512> curve = [] {
        auto lowered = gaussianCurve();
        for (i16& point : lowered)
            point = static_cast<i16>(point > 0 ? point - 1 : 0);
        return lowered;
    }();
    const unsigned index = position >> 24;
    const unsigned phase = position >> 16 & 0xFF;
    const i32 sum = window[index] * curve[255 - phase] + window[index + 1] * curve[511 - phase] +
                    window[index + 2] * curve[256 + phase] + window[index + 3] * curve[phase];
    return static_cast<i16>(sum >> 11);
}

namespace {

using FramePairLanes [[gnu::vector_size(16)]] = u64;

// The four samples or weights of one frame beside those of another.
WordLanes twoFrames(const i16* first, const i16* second) {
    return std::bit_cast<WordLanes>(FramePairLanes{load64(first), load64(second)});
}

// The sums of the products of two pairs of frames, a frame to a lane.
LongLanes sumsOfFour(std::array<LongLanes, 2> firstPair, std::array<LongLanes, 2> secondPair) {
    const auto halfSums = [](std::array<LongLanes, 2> pair) {
        const auto [a, b] = pair;
        return __builtin_shufflevector(a, b, 0, 4, 1, 5) + __builtin_shufflevector(a, b, 2, 6, 3, 7);
    };
    const LongLanes first = halfSums(firstPair);
    const LongLanes second = halfSums(secondPair);
    return __builtin_shufflevector(first, second, 0, 1, 4, 5) + __builtin_shufflevector(first, second, 2, 3, 6, 7);
}

// The low halves of lanes 0, 2, 1 and 3, in this order, in the low half of the result.
u64 lowHalvesInterleaved(LongLanes values) {
    const auto lanes = std::bit_cast<PlaceLanes>(values);
    return std::bit_cast<FramePairLanes>((lanes & 0xFFFF) | __builtin_shufflevector(lanes, lanes, 2, 3, 2, 3) << 16)[0];
}

} // namespace

void interpolateFrames(const i16* window, u32 position, u32 step, std::size_t frames, i16* out, Ramp ramp) {
    PlaceLanes positions{position, position + step, position + 2 * step, position + 3 * step};
    // In the order that packs the upper halves: frames 0 and 2, then 1 and 3.
    PlaceLanes ramps{ramp.start, ramp.start + 2 * ramp.step, ramp.start + ramp.step, ramp.start + 3 * ramp.step};
    for (std::size_t frame = 0; frame < frames; frame += 4) {
        const PlaceLanes upperHalves = ramps >> 16 | (__builtin_shufflevector(ramps, ramps, 2, 3, 2, 3) & 0xFFFF'0000);
        store64(&ramp.upperHalves[frame], std::bit_cast<FramePairLanes>(upperHalves)[0]);
        ramps += 4 * ramp.step;

        // Each frame's phase and sample index side by side in 16-bit lanes.
        const auto places = std::bit_cast<WordLanes>((positions >> 16 & 0xFF) | (positions >> 8 & 0x3F'0000));
        positions += 4 * step;
        const auto samples = [&](unsigned lane) { return &window[static_cast<u16>(places[2 * lane + 1])]; };
        const auto weights = [&](unsigned lane) { return gaussTable[static_cast<u16>(places[2 * lane])].data(); };
        // Frames 0 and 2 go together, and 1 and 3, so that the sums come out in the order that packs them.
        const LongLanes sums =
            sumsOfFour(fullProducts(twoFrames(samples(0), samples(2)), twoFrames(weights(0), weights(2))),
                       fullProducts(twoFrames(samples(1), samples(3)), twoFrames(weights(1), weights(3))));
        // The weights of a phase add up to less than 2048, so a sum never leaves 16 bits.
        store64(&out[frame], lowHalvesInterleaved(sums >> 11));
    }
}

} // namespace tavro
