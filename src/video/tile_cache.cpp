/*
 * Decodes a tile's bit planes into a byte for each pixel, stored plain and mirrored, classes the
 * tile by its transparent pixels, and clears only its own depth's marks, so the other caches still
 * notice the write.
 */
#include "video/tile_cache.h"

#include "core/io/io_state.h"
#include "video/pixel_line.h"

namespace tavro {
namespace {

// A plane's byte with each bit moved to its own pixel: bit 7 is the leftmost.
constexpr auto spreadPlane = [] {
    std::array<u64, 256> table{};
    for (unsigned plane = 0; plane < table.size(); ++plane)
        for (unsigned x = 0; x < 8; ++x)
            table[plane] |= u64{plane >> (7 - x) & 1} << x * 8;
    return table;
}();

// The subtraction sets the top bit of a zero byte; `~word` rules out bytes that had it set
// already, such as 0x81.
constexpr bool hasZeroByte(u64 word) { return (word - eachByte) & ~word & 0x80 * eachByte; }

} // namespace

template <TileDepth depth>
void TileCache<depth>::decodeTile(unsigned tile) {
    const u8* planes = &vram[tile * vramBytesPerTile(depth)];
    u64 anyPixel = 0;
    bool anyHole = false;
    for (unsigned y = 0; y < 8; ++y) {
        u64 decoded = 0;
        // Each unit of 16 bytes holds two planes, row by row.
#pragma GCC unroll 4
        for (unsigned unit = 0; unit < unitsPerTile; ++unit) {
            const u8* pair = planes + unit * dirtyUnitBytes + y * 2;
            // Spread bytes are 0 or 1, so a pair gives 0 to 3 without a carry; unit 1 lands in
            // bits 2 and 3.
            decoded |= (spreadPlane[pair[0]] + spreadPlane[pair[1]] * 2) << unit * 2;
        }
        u8* const row = &pixels[tile * tileCacheEntryBytes + y * tileRowBytes];
        store64(row, decoded);
        store64(row + mirroredOffset, mirrorPixels(decoded));
        anyPixel |= decoded;
        anyHole |= hasZeroByte(decoded);
    }
    // An empty tile has holes too, so that test comes first.
    classes[tile] = !anyPixel ? TileClass::empty : anyHole ? TileClass::mixed : TileClass::opaque;
    for (unsigned unit = 0; unit < unitsPerTile; ++unit)
        tileDirtyFlags[tile * unitsPerTile + unit] &= ~dirtyBit;
}

template struct TileCache<TileDepth::bpp2>;
template struct TileCache<TileDepth::bpp4>;
template struct TileCache<TileDepth::bpp8>;

} // namespace tavro
