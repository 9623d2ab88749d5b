// A walk only lists the map entry and the pixel row of each column; one routine then draws any such list.
#include "video/scanline/background_line.h"

#include "core/io/io_state.h"
#include "core/scheduler/scheduler.h"
#include "video/tile_cache.h"
#include "video/video.h"

namespace tavro::scanline {
namespace {

constexpr unsigned listLength = ColumnList{}.size();

// The map entry of each column, and the row of its tile that the line crosses.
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
        tileCache<TileDepth::bpp4>.refresh((setup.tiles.firstTile + (entry & MapEntry::tile)) %
                                           tileCount(TileDepth::bpp4));
    }
}

// Every second pixel of a row, in the low half.
u64 alternatePixels(u64 pixels, bool odd) {
    pixels = pixels >> (odd ? 8 : 0) & 0x00FF00FF00FF00FF;
    pixels = (pixels | pixels >> 8) & 0x0000FFFF0000FFFF;
    return (pixels | pixels >> 16) & 0xFFFFFFFF;
}

// Each of eight columns' words, whose two bytes are alike, through the eight pixels of its column.
void spreadOverColumns(WordVector words, u64* columns) {
    using DwordVector [[gnu::vector_size(16)]] = u32;
    const auto left = reinterpret_cast<DwordVector>(__builtin_shufflevector(words, words, 0, 0, 1, 1, 2, 2, 3, 3));
    const auto right = reinterpret_cast<DwordVector>(__builtin_shufflevector(words, words, 4, 4, 5, 5, 6, 6, 7, 7));
    storeLe(columns, __builtin_shufflevector(left, left, 0, 0, 1, 1));
    storeLe(columns + 2, __builtin_shufflevector(left, left, 2, 2, 3, 3));
    storeLe(columns + 4, __builtin_shufflevector(right, right, 0, 0, 1, 1));
    storeLe(columns + 6, __builtin_shufflevector(right, right, 2, 2, 3, 3));
}

bool sameEntries(const u16* a, const ColumnList& b) {
    WordVector differences{};
#pragma GCC unroll 5
    for (unsigned column = 0; column < listLength; column += wordLanes)
        differences |= loadLe<WordVector>(&a[column]) ^ loadLe<WordVector>(&b[column]);
    return !anyLane(reinterpret_cast<ByteVector>(differences));
}

} // namespace

void BgLine::prepareColumns(const u16* entries, const BgLineSetup& setup) {
    std::memcpy(preparedEntries.data(), entries, sizeof preparedEntries);
    preparedTiles = setup.tiles;
    const auto [firstTile, paletteBase, depth] = setup.tiles;
    const u16 rowsInCache = tileCount(depth) * 8;
    const u16 rowMask = rowsInCache - 1;
    const u16 paletteSize = depth == TileDepth::bpp2 ? 4 : depth == TileDepth::bpp4 ? 16 : 0;

    for (unsigned column = 0; column < listLength; column += wordLanes) {
        const auto entry = loadLe<WordVector>(&entries[column]);
        const WordVector mirrored = ~isZero(entry & MapEntry::flipX) & rowsInCache;
        const WordVector upsideDown = ~isZero(entry & MapEntry::flipY) & 7;
        storeLe(&topRow[column], ((((entry & MapEntry::tile) + firstTile) * 8) & rowMask) + mirrored + upsideDown);
        const WordVector base = ((entry & MapEntry::palette) >> MapEntry::paletteShift) * paletteSize + paletteBase;
        spreadOverColumns(base | base << 8, &colourBase[column]);
        spreadOverColumns(~isZero(entry & MapEntry::priority), &highPriority[column]);
    }
}

// Two columns at a time. The spare one that this adds lands in the margin.
template <bool hiRes>
void BgLine::drawColumns(const ColumnList& fineRows, const BgLineSetup& setup) {
    const u8* const cache = withTileCache(setup.tiles.depth, [](auto& tiles) { return tiles.entry(0); });
    const std::size_t rowsInCache = tileCount(setup.tiles.depth) * 8;
    const auto readRow = [cache](std::size_t row) { return load64(cache + row * tileRowBytes); };
    const auto readColumn = [&](std::size_t row) {
        if constexpr (!hiRes)
            return readRow(row);
        // The entry is two tiles wide, and a frame shows either the even or the odd pixels of the pair.
        const std::size_t mirrored = row & rowsInCache;
        const std::size_t next = ((row + 8) & (rowsInCache - 1)) + mirrored;
        return alternatePixels(readRow(mirrored ? next : row), frameParity) |
               alternatePixels(readRow(mirrored ? row : next), frameParity) << 32;
    };

    alignas(16) ColumnList rows;
#pragma GCC unroll 5
    for (unsigned column = 0; column < listLength; column += wordLanes)
        storeLe(&rows[column], loadLe<WordVector>(&topRow[column]) ^ loadLe<WordVector>(&fineRows[column]));

    u8* const lowLine = layers[0].pixels() - setup.fineX;
    u8* const highLine = layers[1].pixels() - setup.fineX;
    ByteVector anyLow{}, anyHigh{};
    // Unrolled in halves: whole, the two running ORs are regrouped into a tree that runs out of registers.
#pragma GCC unroll 9
    for (unsigned column = 0; column < columnCount; column += 2) {
        const ByteVector pixels = joinRows(readColumn(rows[column]), readColumn(rows[column + 1]));
        const ByteVector indices = (pixels + loadLe<ByteVector>(&colourBase[column])) & ~isZero(pixels);
        const ByteVector high = indices & loadLe<ByteVector>(&highPriority[column]);
        storeLe(highLine + column * 8, high);
        storeLe(lowLine + column * 8, indices ^ high);
        anyHigh |= high;
        anyLow |= indices ^ high;
    }
    used = {anyLane(anyLow), anyLane(anyHigh)};
}

void BgLine::draw(unsigned bg, const BgLineSetup& setup, MapWalk walk) {
    Columns columns;
#pragma GCC unroll 5
    for (unsigned column = 0; column < listLength; column += wordLanes)
        storeLe(&columns.fineRow[column], WordVector{} + static_cast<u16>(setup.y % 8));
    // The list of 8x8 tiles is the map row itself, from the first column on.
    MapRows rows;
    const u16* entries = columns.entry.data();
    if (setup.largeTiles) {
        listLargeTiles(columns, setup);
    } else if (walk == MapWalk::offsetPerTile) {
        listOffsetTiles(columns, bg, setup);
    } else {
        readMapRows(rows, setup);
        entries = &rows[setup.startColumn];
    }

    if (setup.tiles != preparedTiles || !sameEntries(entries, preparedEntries))
        prepareColumns(entries, setup);
    if (walk == MapWalk::hiRes) {
        hiResHalfLine[lowByte(scheduler.currentScanline)] = true;
        drawColumns<true>(columns.fineRow, setup);
    } else {
        drawColumns<false>(columns.fineRow, setup);
    }
}

} // namespace tavro::scanline
