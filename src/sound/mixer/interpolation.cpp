#include "sound/mixer/interpolation.h"

#include <algorithm>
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

} // namespace tavro
