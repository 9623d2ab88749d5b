// Lines that the game blanks. On the console they are black, whatever the backdrop and whatever the brightness of the
// frame's other lines. A picture of indices has one palette for the whole frame, so it writes them in an entry that
// the upload keeps black in every frame that has such a line.
#pragma once

#include "video/palette.h"
#include "video/pixel_line.h"

#include <algorithm>

namespace tavro {

// Blanked by INIDISP's forced blank, or dark at its brightness of 0.
[[nodiscard]] constexpr bool lineIsBlanked(bool forcedBlank, u8 screenBrightness) {
    return forcedBlank || screenBrightness == 0;
}

inline void drawBlankedLine8(u8* line) { std::fill_n(line, lineWidth, blankedLineIndex); }

} // namespace tavro
