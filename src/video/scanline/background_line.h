// One line of a background as two layers of colour indices, one for each tile priority. The map is walked once,
// however often and on whichever screen the layers are then drawn.
#pragma once

#include "video/pixel_line.h"
#include "video/scanline/background_setup.h"

namespace tavro::scanline {

// How the columns of the line are found. The last two are for 8x8 tiles only.
enum class MapWalk : u8 { plain, offsetPerTile, hiRes };

struct PriorityLayer {
    IndexLine line;
    bool used = false; // while it is not, the line is transparent
};

using BgLine = std::array<PriorityLayer, 2>; // low priority, high priority

void drawBgLine(BgLine& layers, unsigned bg, const BgLineSetup& setup, MapWalk walk);

} // namespace tavro::scanline
