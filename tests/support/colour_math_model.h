// The console's colour math on two colours, field by field, as the tests work out the colours they expect: a sum stops
// at 31, a difference at 0, and the half bit halves the sum, or the difference, rounding down.
#pragma once

#include "support/rgb.h"

#include <algorithm>

namespace tavro::test {

[[nodiscard]] inline int fieldMath(int main, int addend, bool subtract, bool halved) {
    if (subtract)
        return std::max(main - addend, 0) >> (halved ? 1 : 0);
    return halved ? (main + addend) >> 1 : std::min(main + addend, 31);
}

[[nodiscard]] inline Rgb colourMath(Rgb main, Rgb addend, bool subtract, bool halved) {
    return {fieldMath(main.red, addend.red, subtract, halved), fieldMath(main.green, addend.green, subtract, halved),
            fieldMath(main.blue, addend.blue, subtract, halved)};
}

} // namespace tavro::test
