// The console's rule for halving colour math, which both renderers follow.
//
// Where colour math acts, the main screen's colour is added to or subtracted from an addend: the sub screen's pixel
// where CGWSEL bit 1 adds the sub screen and a layer or a sprite drew it there, and the fixed colour everywhere else.
// With CGADSUB's half bit the sum or the difference is halved, except in two places. Where the sub screen is added
// and shows only its backdrop, the fixed colour stands in for that backdrop and is added or subtracted whole: so a dark
// shadow on the sub screen darkens what it falls on, and the fixed colour around it lightens. And where the main
// screen is clipped to black (CGWSEL bits 6 and 7), it is black before colour math, which then halves nothing.
#pragma once

#include "video/pixel_line.h"

namespace tavro {

// The lanes in which the console halves, with the half bit, where the main screen is not clipped to black: all ones
// there. `subDrawn` has all its bits set where a layer or a sprite drew the sub screen: a lane mask of vectors, or a
// word for a single pixel.
template <class Lanes>
[[nodiscard]] inline Lanes halvedLanes(bool addsSubScreen, Lanes subDrawn) {
    return addsSubScreen ? subDrawn : ~Lanes{};
}

// `whole` is the sum or the difference of the two colours, and `halved` the same halved, field by field
// (`video/colour_fields.h`). `halves` comes from `halvedLanes`.
template <class Colours>
[[nodiscard]] inline Colours halfColourMath(Colours halved, Colours whole, Colours halves) {
    return selectLanes<Colours>(halves, halved, whole);
}

// Where the main screen is clipped to black, colour math adds the addend to black, whole; black less anything stays
// black. Where no colour math acts there, the pixel is black.
[[nodiscard]] constexpr bool clippedPixelTakesAddend(bool mathActs, bool subtracts) { return mathActs && !subtracts; }

} // namespace tavro
