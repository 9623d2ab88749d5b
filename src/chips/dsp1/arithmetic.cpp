// The commands that work in 32-bit integers. Products and sums wrap, and division truncates toward zero.
#include "chips/dsp1/commands.h"

#include "base/little_endian.h"

#include <cmath>

namespace tavro::dsp1 {
namespace {

// 256 steps that go a little beyond a full circle, with 16 fraction bits.
std::array<i64, 256> tabulate(double (*function)(double)) {
    constexpr double halfCircle = 3.1418;
    std::array<i64, 256> table{};
    for (unsigned step = 0; step < table.size(); ++step)
        table[step] = static_cast<i64>(65536 * function(step * halfCircle / 128));
    return table;
}

const auto dsp1SineTable = tabulate([](double angle) { return std::sin(angle); });
const auto dsp1CosineTable = tabulate([](double angle) { return std::cos(angle); });

u16 integerPart(i64 fixedPoint) { return static_cast<u16>(static_cast<i32>(fixedPoint) / 65536); }

} // namespace

Results dsp1Op00Multiply(const Parameters& in) { return {static_cast<u16>(in[0] * in[1] / 32768)}; }

Results dsp1Op04SinCos(const Parameters& in) {
    const u8 step = lowByte(in[0] / 256);
    const u16 radius = in[1];
    return {integerPart(radius * dsp1SineTable[step]), integerPart(radius * dsp1CosineTable[step])};
}

Results dsp1Op0CRotate(const Parameters& in) {
    const u8 step = highByte(in[0]);
    const i64 sine = dsp1SineTable[step], cosine = dsp1CosineTable[step];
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
