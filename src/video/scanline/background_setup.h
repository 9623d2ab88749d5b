// Where a background's line starts in its map and in its tile cache. Setting a line up also decodes the dirty tiles
// of its map row, once a frame for each row: a tile rewritten after that keeps its old pixels until the next frame.
#pragma once

#include "video/layers.h"

namespace tavro::scanline {

inline constexpr unsigned mapWidth = 32; // entries in a row of one of a background's four maps
inline constexpr unsigned mapRowBytes = mapWidth * 2;

// What turns a map entry into a tile and a palette.
struct TileSet {
    u16 firstTile; // the cache's number for the background's tile 0
    u8 bgPaletteBase;
    TileDepth depth;

    bool operator==(const TileSet&) const = default;
};

struct BgLineSetup {
    TileSet tiles;
    u16 mapRow;      // VRAM address of the map row in which the line starts
    u16 otherMapRow; // and of the one to its right
    u16 y;           // the row of pixels that the line shows, scrolled
    u8 startColumn;
    u8 fineX; // the first column starts this far left of the screen
    bool largeTiles;
    bool startHalfX; // 16x16 tiles: the line starts in a right half
};

// Forgets which map rows have been decoded.
void beginBackgroundFrame();

// For a background that the BG mode has.
void setupBgLine(BgLineSetup& setup, unsigned bg, unsigned line);

} // namespace tavro::scanline
