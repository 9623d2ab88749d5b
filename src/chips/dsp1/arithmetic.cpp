// The commands that work in 32-bit integers. Products and sums wrap, and division truncates toward zero.
#include "chips/dsp1/commands.h"

#include "base/little_endian.h"

#include <cmath>

namespace tavro::dsp1 {
namespace {

struct SineAndCosine {
    i64 sine, cosine; // 16 fraction bits
};

const std::array<SineAndCosine, 256> circle = [] {
    constexpr double halfCircle = 3.1418;
    std::array<SineAndCosine, 256> table{};
    for (std::size_t step = 0; step < table.size(); ++step) {
        const double angle = static_cast<double>(step) * halfCircle / 128;
        table[step] = {static_cast<i64>(65536 * std::sin(angle)), static_cast<i64>(65536 * std::cos(angle))};
    }
    return table;
}();

u16 integerPart(i64 fixedPoint) { return static_cast<u16>(static_cast<i32>(fixedPoint) / 65536); }

} // namespace

Results dsp1Op00Multiply(const Parameters& in) { return {static_cast<u16>(in[0] * in[1] / 32768)}; }

Results dsp1Op04SinCos(const Parameters& in) {
    const auto [sine, cosine] = circle[lowByte(in[0] / 256)];
    const u16 radius = in[1];
    return {integerPart(radius * sine), integerPart(radius * cosine)};
}

Results dsp1Op0CRotate(const Parameters& in) {
    const auto [sine, cosine] = circle[highByte(in[0])];
    const i16 x = in[1], y = in[2];
    return {integerPart(x * cosine + y * sine), integerPart(y * cosine - x * sine)};
}

Results dsp1Op28VectorLength(const Parameters& in) {
    const i64 x = in[0], y = in[1], z = in[2];
    const i64 wrappedSum = static_cast<i32>(x * x + y * y + z * z);
    const i32 magnitude = static_cast<i32>(std::abs(wrappedSum)); // -2^31 stays negative, and has no root
    return {magnitude < 0 ? u16{0} : dsp1ResultWord(std::sqrt(magnitude))};
}

} // namespace tavro::dsp1
