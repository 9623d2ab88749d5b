// The DSP-1's computations. Each takes the command's parameter words and gives its result words, both in the order
// in which they pass through the port.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro::dsp1 {

using Parameters = std::array<i16, 7>;
using Results = std::array<u16, 4>;

// The chip's full circle is not quite 2 pi.
inline constexpr double fullCircle = 6.2832;
inline constexpr int angleUnitsPerCircle = 65536;

[[nodiscard]] constexpr double dsp1Angle(int units) { return units * fullCircle / angleUnitsPerCircle; }

// The low 16 bits of a value's integer part; 0 for NaN and for whatever does not fit 32 bits.
[[nodiscard]] constexpr u16 dsp1ResultWord(double value) {
    return value > -0x1p31 && value < 0x1p31 ? static_cast<u16>(static_cast<i32>(value)) : 0;
}

// arithmetic.cpp
Results dsp1Op00Multiply(const Parameters& in);
Results dsp1Op04SinCos(const Parameters& in);
Results dsp1Op0CRotate(const Parameters& in);
Results dsp1Op28VectorLength(const Parameters& in);

// projection.cpp
Results dsp1Op02SetProjection(const Parameters& in);
Results dsp1Op0ARaster(const Parameters& in);
Results nextRasterLine();
Results dsp1Op06Project(const Parameters& in);
Results dsp1Op0ECoordinate(const Parameters& in);
void forgetProjection();

// attitude.cpp
Results dsp1Op01SetMatrixA(const Parameters& in);
Results dsp1Op0D(const Parameters& in);
Results dsp1Op03(const Parameters& in);
Results dsp1Op14(const Parameters& in);
void forgetMatrices();

} // namespace tavro::dsp1
