// Lines that the game blanks. On the console they are black, whatever the backdrop and whatever the brightness of the
// frame's other lines. A picture of indices has one palette for the whole frame, so at the frame's end its blanked
// lines are written in an entry that shows black in that palette; the upload keeps it black. So are the pixels of the
// main screen that the game clips to black, as 256 colours have no colour math to add anything to them.
#pragma once

#include "video/palette.h"

namespace tavro {

// Blanked by INIDISP's forced blank, or dark at its brightness of 0.
[[nodiscard]] constexpr bool lineIsBlanked(bool forcedBlank, u8 screenBrightness) {
    return forcedBlank || screenBrightness == 0;
}

// At the end of a drawn frame in 8-bit output, before its palette goes up, it writes the frame's blanked lines and the
// pixels that CGWSEL clips to black (in the sub plane as well when `bothPlanes`) in an entry that is black already at
// the frame's brightness, or else in one that the rest of the picture does not show (its sub plane included when
// `subPlaneShown`), so that making it black changes nothing else.
void drawBlankedLines8(unsigned lineCount, bool bothPlanes, bool subPlaneShown);

} // namespace tavro
