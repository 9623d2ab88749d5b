// The mode 7 lines of a deferred frame. Each function is one step of a screen pass, over all the lines that it is
// for. The layer hot keys do not reach them.
#pragma once

#include "video/deferred/screen_pass.h"

namespace tavro::deferred {

// BG1, followed on each line by the in-between line if the screen has room for one. 16-bit frames know no EXTBG and
// draw those lines here too.
void drawMode7Lines(const ScreenPass& pass);

// The two halves of the lines with EXTBG, which take the places of BG2's two priorities (see extbgLowPlace).
void drawExtbgLowPriority(const ScreenPass& pass);
void drawExtbgHighPriority(const ScreenPass& pass);

// One word of the matrix halfway between a line and the next. `afterNext` bends the estimate, to follow the
// perspective; pass `current` if there is no such line.
[[nodiscard]] i16 interpolateMode7Word(i16 current, i16 next, i16 afterNext);

} // namespace tavro::deferred
