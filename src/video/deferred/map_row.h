// The stretch of a background's map that a line crosses, with all that is needed to turn its entries into pixels.
#pragma once

#include "video/deferred/line_state.h"

namespace tavro::deferred {

inline constexpr unsigned tileSide = 8;
inline constexpr unsigned mapSide = 32;                 // entries
inline constexpr unsigned columnsPerLine = mapSide + 1; // a scrolled line shows part of one more

struct MapRow {
    // `vertical` is the row of pixels within the whole background. The line must have the background.
    MapRow(const DeferredLineState& state, unsigned bg, unsigned vertical, bool hiRes);

    // Mode 2: gives every column but the first the scroll that BG3's map holds for it.
    void applyOffsetPerTile(const DeferredLineState& state, unsigned bg, unsigned line, unsigned vertical);

    std::array<u16, 2 * mapSide> entries; // the row in the map where the line starts, then in its neighbour
    unsigned firstEntry;
    unsigned entryCount;
    unsigned fineScroll; // the first entry starts this many pixels left of the screen

    TileDepth depth;
    unsigned bgTileBase;
    u8 kernelPixelTag; // in mode 0 each background has 32 colours of its own
    unsigned tileRow;  // 0 to 7

    // An entry may stand for two tiles side by side, and for two more below them, 16 tile numbers on.
    bool wide;
    unsigned largeTileHalfOffset = 0;
    unsigned largeTileHalfOffsetFlipped = 0;

    bool offsetPerTile = false;
    std::array<u8, columnsPerLine> columnTileRows; // then in place of tileRow
};

} // namespace tavro::deferred
