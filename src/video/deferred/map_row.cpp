#include "video/deferred/map_row.h"

#include "core/game_quirks.h"
#include "video/tile_cache.h"

namespace tavro::deferred {
namespace {

constexpr unsigned mapRowBytes = mapSide * sizeof(u16);
constexpr unsigned tilesPerSheetRow = 16;
constexpr unsigned coloursPerMode0Background = 32;

// The row of 32 entries that holds an address. It wraps with VRAM.
const u8* mapRowAt(unsigned address) { return &vram[address & (vramSize - mapRowBytes)]; }

u16 entryOf(const u8* mapRow, unsigned column) { return load16(mapRow + column % mapSide * sizeof(u16)); }

// Columns and rows count entries, and repeat after two maps.
const u8* findMapRow(const BgLineState& layer, unsigned column, unsigned row) {
    return mapRowAt(layer.mapBase + (column & mapSide ? layer.mapRightOffset : 0) +
                    (row & mapSide ? layer.mapLowerOffset : 0) + row % mapSide * mapRowBytes);
}

// The horizontal offsets lie in the row that BG3 is scrolled to, with no regard for the size of its map.
unsigned offsetRowAddress(const BgLineState& bg3) {
    const unsigned farOffset = bg3.hScroll & 0x8000 ? (bg3.hScroll & 0xF000) >> 5 : 0;
    return bg3.mapBase + bg3.vScroll / tileSide * mapRowBytes + farOffset;
}

} // namespace

MapRow::MapRow(const DeferredLineState& state, unsigned bg, unsigned vertical, bool hiRes) {
    const BgLineState& layer = state.bg[bg];

    // Two hi-res tiles take the room of one ordinary tile on the screen.
    const unsigned columnShift = layer.largeTiles && !hiRes ? 4 : 3;
    const unsigned column = layer.hScroll >> columnShift;
    const unsigned row = vertical >> (layer.largeTiles ? 4 : 3);
    std::memcpy(&entries[0], findMapRow(layer, column, row), mapRowBytes);
    std::memcpy(&entries[mapSide], findMapRow(layer, column + mapSide, row), mapRowBytes);
    firstEntry = column % mapSide;
    entryCount = (lineWidth >> columnShift) + 1;
    fineScroll = layer.hScroll - (column << columnShift);

    depth = bgDepthTable[state.bgMode][bg];
    bgTileBase = layer.charBase / vramBytesPerTile(depth);
    kernelPixelTag = state.bgMode == 0 ? bg * coloursPerMode0Background : 0;
    tileRow = vertical % tileSide;

    wide = layer.largeTiles || hiRes;
    if (layer.largeTiles)
        (vertical & tileSide ? largeTileHalfOffset : largeTileHalfOffsetFlipped) = tilesPerSheetRow;
}

void MapRow::applyOffsetPerTile(const DeferredLineState& state, unsigned bg, unsigned line, unsigned vertical) {
    const BgLineState& layer = state.bg[bg];
    const BgLineState& bg3 = state.bg[2];
    const u8* horizontalOffsets = mapRowAt(offsetRowAddress(bg3));
    const u8* verticalOffsets = mapRowAt(offsetRowAddress(bg3) + mapRowBytes);
    const u16 verticalEnable = 0x2000 << bg;
    const u16 horizontalEnable = quirks.hdmaSkipLines == 0 ? verticalEnable : 0;

    offsetPerTile = true;
    columnTileRows[0] = tileRow;
    for (unsigned screenColumn = 1; screenColumn < columnsPerLine; ++screenColumn) {
        const unsigned offsetColumn = bg3.hScroll / tileSide + screenColumn - 1;
        const u16 horizontalOffset = entryOf(horizontalOffsets, offsetColumn);
        const u16 verticalOffset = entryOf(verticalOffsets, offsetColumn);

        // Whole tiles move: the fine scroll stays the line's own.
        const unsigned x = horizontalOffset & horizontalEnable ? horizontalOffset : layer.hScroll;
        const unsigned y = verticalOffset & verticalEnable ? verticalOffset + line : vertical;
        const unsigned column = x / tileSide + screenColumn;
        entries[firstEntry + screenColumn] = entryOf(findMapRow(layer, column, y / tileSide), column);
        columnTileRows[screenColumn] = y % tileSide;
    }
}

} // namespace tavro::deferred
