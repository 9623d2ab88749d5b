// The one walk that draws every tiled background: along a row of map entries, one line or eight lines high.
#pragma once

#include "video/deferred/map_row.h"
#include "video/deferred/pixel_sink.h"

namespace tavro::deferred {

// Each has the value that the priority bit of its map entries has.
enum class TilePriority : u16 { low = 0, high = MapEntry::priority };

// Draws the entries of one priority, `height` lines (1 or 8) high, and says whether it met any of the other. Whole
// tiles are drawn, so up to 16 pixels on either side of the line are written too.
bool drawMapRow(const MapRow& row, unsigned height, TilePriority priority, const LineTarget& target);

} // namespace tavro::deferred
