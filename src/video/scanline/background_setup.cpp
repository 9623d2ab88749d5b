/*
 * Works out where a background's line starts in its map, and has the tiles named there decoded
 * before the line is drawn. `setupBgLine` turns scroll, mosaic and tile size into addresses and
 * offsets, then passes the result on for decoding. A bit per map row, kept for each background,
 * saves decoding the same row again on its other lines. `beginBackgroundFrame` has to clear these
 * bits for each new frame.
 */
#include "video/scanline/background_setup.h"

#include "core/game_quirks.h"
#include "core/io/io_state.h"
#include "video/mosaic.h"
#include "video/tile_cache.h"

namespace tavro::scanline {
namespace {

enum class EntrySize : u8 { single, hiRes, large };

// All that decides which tiles a map row names.
struct RowSource {
    u16 bgLastMapBase = 0;
    u16 firstTile = 0;
    u16 mapSize = 0;
    TileDepth bgLastDepth = TileDepth::none;
    EntrySize entrySize = EntrySize::single;

    bool operator==(const RowSource&) const = default;
};

// Which of a background's 64 map rows have been decoded since the frame began or their source changed.
struct DecodedRows {
    // Bit n stands for row n of the left and right maps together, so a new horizontal scroll needs
    // no new decoding.
    u64 bgRowDecodedFlags = 0;
    RowSource source;
};

PerBackground<DecodedRows> decodedRows;

template <EntrySize size, class Cache>
void decodeMapRow(Cache& cache, u16 address, unsigned firstTile) {
#pragma GCC unroll 4
    for (unsigned column = 0; column < mapWidth; ++column) {
        const unsigned tile = load16(&vram[address + column * 2]) & MapEntry::tile;
        // For tile 1023, step 1 gives tile 0 in a 16x16 entry but 1024 in a hi-res one.
        const auto refresh = [&](unsigned step) {
            // The quarters of a 16x16 tile wrap within the background's 1024 tiles; the halves of a hi-res one run on.
            const unsigned number = size == EntrySize::large ? (tile + step) & MapEntry::tile : tile + step;
            cache.refresh((firstTile + number) % Cache::count);
        };
        refresh(0);
        if constexpr (size != EntrySize::single) {
            refresh(1);
            refresh(16);
            refresh(17);
        }
    }
}

[[gnu::noinline]] void decodeMapRow(const RowSource& source, u16 address) {
    withTileCache(source.bgLastDepth, [&](auto& cache) {
        switch (source.entrySize) {
        case EntrySize::single: return decodeMapRow<EntrySize::single>(cache, address, source.firstTile);
        case EntrySize::hiRes: return decodeMapRow<EntrySize::hiRes>(cache, address, source.firstTile);
        case EntrySize::large: return decodeMapRow<EntrySize::large>(cache, address, source.firstTile);
        }
    });
}

void refreshRowTiles(unsigned bg, unsigned row, const BgLineSetup& setup) {
    const EntrySize size = setup.largeTiles ? EntrySize::large : io.bgMode >= 5 ? EntrySize::hiRes : EntrySize::single;
    const RowSource source{io.bgMapQuadrantBase[0][bg], setup.tiles.firstTile, io.bgMapSize[bg], setup.tiles.depth,
                           size};
    DecodedRows& rows = decodedRows[bg];
    // Bits set under another source say nothing about the tiles named now, so all are dropped.
    if (source != rows.source)
        rows = {0, source};

    // With this quirk, rows of single tiles are gone through again on every call, whatever their
    // bit says.
    const bool everyLine = quirks.tileSkipTestDisabled && size == EntrySize::single;
    if (rows.bgRowDecodedFlags >> row & 1 && !everyLine)
        return;
    rows.bgRowDecodedFlags |= u64{1} << row;
    decodeMapRow(rows.source, setup.mapRow);
    // Both maps can be the same one, and then one pass is enough.
    if (setup.otherMapRow != setup.mapRow)
        decodeMapRow(rows.source, setup.otherMapRow);
}

} // namespace

void beginBackgroundFrame() { decodedRows = {}; }

void setupBgLine(BgLineSetup& setup, unsigned bg, unsigned line) {
    const TileDepth depth = bgDepthTable[io.bgMode][bg];
    const bool largeTiles = io.bgTileSizeBits & bgLayerBit(bg);
    const unsigned mosaicRepeat = mosaicRepeatOf(bgLayerBit(bg), io.mosaicEnable, io.mosaicSize);
    const unsigned x = io.bgHScroll[bg];
    const unsigned y = mosaicSourceLine(line, mosaicRepeat) + io.bgVScroll[bg];

    const unsigned tileShift = largeTiles ? 4 : 3;
    const unsigned column = (x >> tileShift) % (2 * mapWidth);
    const unsigned row = (y >> tileShift) % (2 * mapWidth);
    // With 8x8 tiles, x = 300 and y = 300 give column 37 and row 37: quadrant 3, column 5 and row
    // 5 within it, and a fine X of 4.
    const unsigned quadrant = row / mapWidth * 2 + column / mapWidth;
    // A row never straddles the end of VRAM, whatever a save state gives as the base.
    const auto rowAddress = [&](unsigned map) {
        return static_cast<u16>((io.bgMapQuadrantBase[map][bg] / mapRowBytes + row % mapWidth) * mapRowBytes);
    };

    // Flipping the quadrant's low bit names the map beside it, where the line goes on after the
    // last column. In mode 0 each background has 32 colours of its own, so background 3 starts at
    // 96.
    setup = {
        .tiles = {static_cast<u16>(io.bgCharBase[bg] / vramBytesPerTile(depth)),
                  static_cast<u8>(io.bgMode == 0 ? bg * 32 : 0), depth},
        .mapRow = rowAddress(quadrant),
        .otherMapRow = rowAddress(quadrant ^ 1),
        .y = static_cast<u16>(y),
        .startColumn = static_cast<u8>(column % mapWidth),
        .fineX = static_cast<u8>(x % 8),
        .largeTiles = largeTiles,
        .startHalfX = (x & 8) != 0,
    };
    // Comes last because it reads the finished tile set and both row addresses from `setup`.
    refreshRowTiles(bg, row, setup);
}

} // namespace tavro::scanline
