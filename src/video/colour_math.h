// The console's rule for halving colour math, which both renderers follow.
//
// The console halves the sum of the main and the sub screen only where a layer or a sprite drew the sub screen.
// Where the sub screen shows its backdrop, the fixed colour, that colour is added whole and the sum is not halved.
// So a dark shadow on the sub screen darkens what it falls on, and the fixed colour around it lightens.
#pragma once

#include "video/pixel_line.h"

namespace tavro {

// `halves` is the sum of the halves of the two colours, (colour & half mask) >> 1 each, and `add` doubles such a sum
// back with saturation, as `colourAddTable` does. `subDrawn` has all its bits set where a layer or a sprite drew the
// sub screen, and none elsewhere: a lane mask of vectors, or a word for a single pixel.
template <class Colours, class Add>
[[nodiscard]] inline Colours halfColourMath(Colours halves, Colours subDrawn, Add add) {
    return selectLanes<Colours>(subDrawn, halves, add(halves));
}

} // namespace tavro
