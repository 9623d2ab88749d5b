// Colour math on eight host colours at a time.
//
// Both colours lose the lowest bit of each field and are halved, which leaves every field's sum room to overflow.
// The results are those of `colourAddTable`, to the bit, without a look-up for each pixel.
#pragma once

#include "video/colour_math.h"
#include "video/output_format.h"

namespace tavro::scanline {

enum class Blend : u8 {
    none,
    add,
    subtract,
    half,         // only where a layer drew the sub screen; elsewhere it adds
    halfSubtract, // the same for a difference
};

[[nodiscard]] inline WordVector halfSum(WordVector a, WordVector b) {
    return ((a & hostHalfMask) >> 1) + ((b & hostHalfMask) >> 1);
}

// Doubles a sum of halves again, each component stopping at its maximum.
[[nodiscard]] inline WordVector saturate(WordVector sum) {
    static_assert(hostRedShift == 11 && hostGreenShift == 6 && hostBlueShift == 0 && hostHalfMask == 0xF7DE);
    const WordVector overflow = sum & 0x8410;
    // The five bits below each overflow bit; blue has only four.
    const WordVector maxima = overflow - (overflow >> 5) - (overflow >> 4 & 1);
    return ((sum | maxima) & ~overflow) << 1;
}

[[nodiscard]] inline WordVector saturatedSum(WordVector a, WordVector b) { return saturate(halfSum(a, b)); }

// `subDrawn` is all ones in the lanes where a layer drew the sub screen.
template <Blend rule>
[[nodiscard]] inline WordVector blend(WordVector colours, WordVector sub, WordVector subDrawn) {
    if constexpr (rule == Blend::add)
        return saturatedSum(colours, sub);
    else if constexpr (rule == Blend::subtract)
        return ~saturatedSum(~colours, sub);
    else if constexpr (rule == Blend::half) {
        const WordVector halves = halfSum(colours, sub);
        return halfColourMath(halves, saturate(halves), subDrawn);
    } else if constexpr (rule == Blend::halfSubtract) {
        const WordVector difference = ~saturatedSum(~colours, sub);
        return halfColourMath((difference & hostHalfMask) >> 1, difference, subDrawn);
    } else
        return colours;
}

// Calls use.template operator()<rule>(), so that a loop over pixels exists once for each rule.
template <class Use>
void withBlend(Blend rule, Use use) {
    switch (rule) {
    case Blend::none: return use.template operator()<Blend::none>();
    case Blend::add: return use.template operator()<Blend::add>();
    case Blend::subtract: return use.template operator()<Blend::subtract>();
    case Blend::half: return use.template operator()<Blend::half>();
    case Blend::halfSubtract: return use.template operator()<Blend::halfSubtract>();
    }
}

} // namespace tavro::scanline
