// A walk only lists the map entry and the pixel row of each column; one routine then draws any such list.
#include "video/scanline/background_line.h"

#include "core/io/io_state.h"
#include "core/scheduler/scheduler.h"
#include "video/tile_cache.h"
#include "video/video.h"

namespace tavro::scanline {
namespace {

constexpr unsigned columnCount = 33; // a scrolled line touches one more than the screen is wide

// Rounded up to whole vectors, so that the compiler can work on eight columns at a time.
constexpr unsigned listLength = 40;
using ColumnList = std::array<u16, listLength>;

struct Columns {
    alignas(16) ColumnList entry;
    alignas(16) ColumnList fineRow;
};

// The map row, from the start of the map in which the line begins, for as far as a list can read.
using MapRows = std::array<u16, 3 * mapWidth>;

void readMapRows(MapRows& rows, const BgLineSetup& setup) {
    std::memcpy(&rows[0], &vram[setup.mapRow], mapRowBytes);
    std::memcpy(&rows[mapWidth], &vram[setup.otherMapRow], mapRowBytes);
    std::memset(&rows[2 * mapWidth], 0, (listLength - mapWidth) * sizeof(u16));
}

void listSmallTiles(Columns& columns, const BgLineSetup& setup) {
    MapRows rows;
    readMapRows(rows, setup);
    std::memcpy(&columns.entry, &rows[setup.startColumn], sizeof columns.entry);
}

// Each entry becomes two, naming the left and the right one of the tiles t, t + 1, t + 16 and t + 17 on this line.
void listLargeTiles(Columns& columns, const BgLineSetup& setup) {
    MapRows rows;
    readMapRows(rows, setup);
    const u16* entries = &rows[setup.startColumn];
    const u16 lowerHalf = setup.y & 8 ? 16 : 0;
    std::array<u16, listLength + 8> halves;
    for (std::size_t n = 0; n < halves.size() / 2; ++n) {
        const u16 entry = entries[n];
        const u16 attributes = entry & ~MapEntry::tile;
        const u16 tile = entry + (entry & MapEntry::flipY ? lowerHalf ^ 16 : lowerHalf);
        const u16 flipped = entry & MapEntry::flipX ? 1 : 0;
        halves[2 * n] = attributes | ((tile + flipped) & MapEntry::tile);
        halves[2 * n + 1] = attributes | ((tile + (flipped ^ 1)) & MapEntry::tile);
    }
    std::memcpy(&columns.entry, &halves[setup.startHalfX], sizeof columns.entry);
}

u16 vramWord(unsigned address) { return load16(&vram[address & 0xFFFE]); }

// Mode 2: two rows of BG3's map may give every column but the first a scroll of its own. A new horizontal scroll
// replaces whole columns only.
void listOffsetTiles(Columns& columns, unsigned bg, const BgLineSetup& setup) {
    constexpr unsigned bg3 = 2;
    const unsigned bg3X = io.bgHScroll[bg3];
    const unsigned offsetRows =
        io.bgMapQuadrantBase[0][bg3] + io.bgVScroll[bg3] / 8 * mapRowBytes + (bg3X & 0x8000 ? (bg3X & 0xF000) / 32 : 0);
    const unsigned enableBit = 0x2000 << bg;

    columns.entry = {};
    for (unsigned column = 0; column < columnCount; ++column) {
        unsigned x = io.bgHScroll[bg];
        unsigned y = setup.y;
        if (column > 0) {
            const unsigned offsetEntry = offsetRows + (bg3X / 8 + column - 1) % mapWidth * 2;
            if (const u16 horizontal = vramWord(offsetEntry); horizontal & enableBit)
                x = horizontal;
            if (const u16 vertical = vramWord(offsetEntry + mapRowBytes); vertical & enableBit)
                y = vertical + scheduler.currentScanline;
        }
        x += column * 8;
        const unsigned map = io.bgMapQuadrantBase[(y >> 8 & 1) * 2 + (x >> 8 & 1)][bg];
        const u16 entry = vramWord(map + y / 8 % mapWidth * mapRowBytes + x / 8 % mapWidth * 2);
        columns.entry[column] = entry;
        columns.fineRow[column] = y % 8;
        // The set-up has decoded only the row of the background's own scroll.
        tileCache<TileDepth::bpp4>.refresh((setup.firstTile + (entry & MapEntry::tile)) % tileCount(TileDepth::bpp4));
    }
}

// Every second pixel of a row, in the low half.
u64 alternatePixels(u64 pixels, bool odd) {
    pixels = pixels >> (odd ? 8 : 0) & 0x00FF00FF00FF00FF;
    pixels = (pixels | pixels >> 8) & 0x0000FFFF0000FFFF;
    return (pixels | pixels >> 16) & 0xFFFFFFFF;
}

// In a hi-res line an entry is two tiles wide, and a frame shows either the even or the odd pixels of the pair.
template <bool hiRes>
void drawColumns(BgLine& layers, const Columns& columns, const BgLineSetup& setup) {
    const u8* const cache = withTileCache(setup.depth, [](auto& tiles) { return tiles.entry(0); });
    const u16 cacheRowMask = tileCount(setup.depth) * 8 - 1;
    const u16 firstTile = setup.firstTile;
    const u16 paletteBase = setup.bgPaletteBase;
    const u16 paletteSize = setup.depth == TileDepth::bpp2 ? 4 : setup.depth == TileDepth::bpp4 ? 16 : 0;

    alignas(16) ColumnList cacheRow, colourBase, priority;
#pragma GCC unroll 5
    for (unsigned column = 0; column < listLength; column += 8) {
        const auto entry = loadLe<WordVector>(&columns.entry[column]);
        const WordVector row = loadLe<WordVector>(&columns.fineRow[column]) ^ (~isZero(entry & MapEntry::flipY) & 7);
        storeLe(&cacheRow[column], (((entry & MapEntry::tile) + firstTile) * 8 + row) & cacheRowMask);
        storeLe(&colourBase[column],
                ((entry & MapEntry::palette) >> MapEntry::paletteShift) * paletteSize + paletteBase);
        storeLe(&priority[column], (entry & MapEntry::priority) / MapEntry::priority);
    }

    const auto readRow = [cache](std::size_t row) { return load64(cache + row * tileRowBytes); };
    const std::ptrdiff_t left = -setup.fineX;
    const bool parity = frameParity;
#pragma GCC unroll 33
    for (unsigned column = 0; column < columnCount; ++column) {
        const bool flipX = columns.entry[column] & MapEntry::flipX;
        u64 pixels = readRow(cacheRow[column]);
        if constexpr (hiRes) {
            const u64 right = readRow((cacheRow[column] + 8) & cacheRowMask);
            pixels = alternatePixels(pixels, parity != flipX) | alternatePixels(right, parity != flipX) << 32;
        }
        if (pixels == 0)
            continue;
        if (flipX) [[unlikely]]
            pixels = mirrorPixels(pixels);
        PriorityLayer& layer = layers[priority[column]];
        store64(layer.line.pixels() + left + column * 8, applyColourBase(pixels, colourBase[column]));
        layer.used = true;
    }
}

} // namespace

void drawBgLine(BgLine& layers, unsigned bg, const BgLineSetup& setup, MapWalk walk) {
    for (PriorityLayer& layer : layers) {
        if (layer.used)
            layer.line.clear();
        layer.used = false;
    }

    Columns columns;
    columns.fineRow.fill(setup.y % 8);
    if (setup.largeTiles)
        listLargeTiles(columns, setup);
    else if (walk == MapWalk::offsetPerTile)
        listOffsetTiles(columns, bg, setup);
    else
        listSmallTiles(columns, setup);

    if (walk == MapWalk::hiRes) {
        hiResHalfLine[lowByte(scheduler.currentScanline)] = true;
        drawColumns<true>(layers, columns, setup);
    } else {
        drawColumns<false>(layers, columns, setup);
    }
}

} // namespace tavro::scanline
