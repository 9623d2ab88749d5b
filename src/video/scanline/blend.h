// Colour math on eight host colours at a time, field by field as the console does it.
//
// A blended pixel is drawn, so it is never the 0 that stands for no pixel: black comes out as `nonZeroBlack`, as in
// the palette.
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

// As the palette has it.
[[nodiscard]] inline WordVector drawnColours(WordVector colours) { return colours | (isZero(colours) & nonZeroBlack); }

// `subDrawn` is all ones in the lanes where a layer drew the sub screen.
template <Blend rule>
[[nodiscard]] inline WordVector blend(WordVector colours, WordVector sub, WordVector subDrawn) {
    if constexpr (rule == Blend::add)
        return drawnColours(addColours(colours, sub, hostFields));
    else if constexpr (rule == Blend::subtract)
        return drawnColours(subtractColours(colours, sub, hostFields));
    else if constexpr (rule == Blend::half) {
        const WordVector halved = halfAddColours(colours, sub, hostFields);
        return drawnColours(halfColourMath(halved, addColours(colours, sub, hostFields), subDrawn));
    } else if constexpr (rule == Blend::halfSubtract) {
        const WordVector difference = subtractColours(colours, sub, hostFields);
        return drawnColours(halfColourMath(halveColours(difference, hostFields), difference, subDrawn));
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
