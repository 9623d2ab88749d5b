// The console's rule for halving colour math, which both renderers follow.
//
// The console halves the sum or the difference of the main and the sub screen only where a layer or a sprite drew
// the sub screen. Where the sub screen shows its backdrop, the fixed colour, that colour is added or subtracted whole
// and the result is not halved. So a dark shadow on the sub screen darkens what it falls on, and the fixed colour
// around it lightens.
#pragma once

#include "video/pixel_line.h"

namespace tavro {

// `whole` is the sum or the difference of the two colours, and `halved` the same halved: for a sum, the sum of the
// halves of the colours, (colour & half mask) >> 1 each; for a difference, the difference's own half. `subDrawn` has
// all its bits set where a layer or a sprite drew the sub screen, and none elsewhere: a lane mask of vectors, or a
// word for a single pixel.
template <class Colours>
[[nodiscard]] inline Colours halfColourMath(Colours halved, Colours whole, Colours subDrawn) {
    return selectLanes<Colours>(subDrawn, halved, whole);
}

} // namespace tavro
