/*
 * Draws one priority of a row of map entries into the frame, one line or a whole tile high.
 * drawMapRow and chooseWalk turn the tile depth, entry width, height and target planes into
 * template arguments, so the loop in walk does not branch on them. For each entry it keeps, walk
 * refreshes the tile in the cache and passes it to drawTileRow or drawWholeTile, which write
 * through the sink.
 */
#include "video/deferred/map_walk.h"

#include "video/tile_cache.h"

#include <tuple>

namespace tavro::deferred {
namespace {

// Which of a tile's rows are drawn.
enum class Rows { one, oneForEachColumn, all };

// The base leaves the pixel's own bits clear, so callers may OR the two: palette 3 of a 2-bit
// layer with tag 64 gives 76, and pixel 2 becomes 78. 8-bit pixels are already whole colour
// numbers.
template <TileDepth depth>
ByteVector paletteOffset(std::size_t entry, std::size_t kernelPixelTag) {
    const std::size_t palette = (entry & MapEntry::palette) >> MapEntry::paletteShift;
    if constexpr (depth == TileDepth::bpp2)
        return colourBaseVector(palette * 4 + kernelPixelTag);
    else if constexpr (depth == TileDepth::bpp4)
        return colourBaseVector(palette * 16);
    else
        return ByteVector{};
}

ByteVector swapRows(ByteVector pair) {
    const auto rows = reinterpret_cast<RowPairVector>(pair);
    return reinterpret_cast<ByteVector>(__builtin_shufflevector(rows, rows, 1, 0));
}

template <TileDepth depth, class Sink>
[[gnu::always_inline]] inline void drawTileRow(unsigned tile, std::size_t tileRow, std::size_t entry,
                                               std::size_t kernelPixelTag, u8* at, Sink sink) {
    u64 row = tileCache<depth>.row(tile, tileRow);
    if (entry & (MapEntry::flipX | MapEntry::flipY)) [[unlikely]] {
        // A vertical flip counts rows from the bottom, so row 2 is read from row 5.
        if (entry & MapEntry::flipY)
            row = tileCache<depth>.row(tile, tileSide - 1 - tileRow);
        if (entry & MapEntry::flipX)
            row = mirrorPixels(row);
    }
    if (row == 0)
        return;
    const ByteVector pixels = joinRows(row, 0);
    sink.template overlay<OneTileRow>(at, pixels | paletteOffset<depth>(entry, kernelPixelTag), isZero(pixels));
}

template <TileDepth depth, class Sink>
[[gnu::always_inline]] inline void drawWholeTile(unsigned tile, unsigned entry, std::size_t kernelPixelTag, u8* at,
                                                 Sink sink) {
    const TileClass tileClass = tileCache<depth>.classes[tile];
    if (tileClass == TileClass::empty)
        return;

    const u8* source = tileCache<depth>.entry(tile) + (entry & MapEntry::flipX ? TileCache<depth>::mirroredOffset : 0);
    ByteVector a = loadBytes(source), b = loadBytes(source + 16), c = loadBytes(source + 32),
               d = loadBytes(source + 48);
    // The vectors hold rows 0-1, 2-3, 4-5 and 6-7, so the flip reverses their order and also swaps
    // the rows inside each. The tuple on the right holds copies; without them a and b would be
    // overwritten before c and d are made from them.
    if (entry & MapEntry::flipY)
        std::tie(a, b, c, d) = std::tuple(swapRows(d), swapRows(c), swapRows(b), swapRows(a));

    const auto forEachRowPair = [&](auto draw) {
        draw(at, a);
        draw(at + 2 * framePitch, b);
        draw(at + 4 * framePitch, c);
        draw(at + 6 * framePitch, d);
    };
    const ByteVector offset = paletteOffset<depth>(entry, kernelPixelTag);
    if (tileClass == TileClass::opaque)
        forEachRowPair([&](u8* to, ByteVector pixels) { sink.template copy<TwoTileRows>(to, pixels | offset); });
    else
        forEachRowPair([&](u8* to, ByteVector pixels) {
            sink.template overlay<TwoTileRows>(to, pixels | offset, isZero(pixels));
        });
}

template <TileDepth depth, bool wide, Rows rows, class Sink>
[[gnu::flatten, gnu::noinline]] bool walk(const MapRow& row, TilePriority priority, u8* line, Sink sink) {
    // Copies, which the compiler can tell from the pixels.
    const unsigned tileBase = row.bgTileBase + row.largeTileHalfOffset;
    const unsigned flippedTileBase = row.bgTileBase + row.largeTileHalfOffsetFlipped;
    const unsigned lineTileRow = row.tileRow;
    const std::size_t kernelPixelTag = row.kernelPixelTag;
    const u16* const first = row.entries.data() + row.firstEntry;
    const u16* const end = first + row.entryCount;

    bool metOtherPriority = false;
    // A scroll of 13 starts at entry 1 with a fine scroll of 5, so 33 entries of 8 pixels cover x
    // from -5 to 258.
    u8* at = line - row.fineScroll;
    for (const u16* next = first; next != end; ++next, at += wide ? 2 * tileSide : tileSide) {
        // The XOR clears the priority bit of the entries that are wanted and leaves it set in the
        // others, so one test serves both priorities.
        const unsigned entry = *next ^ static_cast<unsigned>(priority);
        if (entry & MapEntry::priority) {
            metOtherPriority = true;
            continue;
        }

        const auto drawTile = [&](unsigned tile, u8* to) {
            // Base and tile number together may pass the last tile, and then wrap to the first.
            // The refresh must come before drawing, because both draw functions read the cache as
            // it stands.
            tile %= tileCount(depth);
            tileCache<depth>.refresh(tile);
            if constexpr (rows == Rows::all)
                drawWholeTile<depth>(tile, entry, kernelPixelTag, to, sink);
            else
                drawTileRow<depth>(tile, rows == Rows::one ? lineTileRow : row.columnTileRows[next - first], entry,
                                   kernelPixelTag, to, sink);
        };
        if constexpr (wide) {
            // For large tiles one of the two bases is 16 higher. On row 10 of the entry that is
            // tileBase, for the lower half; a vertically flipped entry shows its upper tiles there
            // instead.
            const unsigned tile = (entry & MapEntry::tile) + (entry & MapEntry::flipY ? flippedTileBase : tileBase);
            // A horizontal flip also exchanges the two halves, besides mirroring each tile.
            const unsigned mirrored = entry & MapEntry::flipX ? 1 : 0;
            drawTile(tile + mirrored, at);
            drawTile(tile + 1 - mirrored, at + tileSide);
        } else {
            drawTile((entry & MapEntry::tile) + tileBase, at);
        }
    }
    return metOtherPriority;
}

template <Rows rows>
bool chooseWalk(const MapRow& row, TilePriority priority, const LineTarget& target) {
    return withSink(target, [&](auto sink) {
        return withTileCache(row.depth, [&]<TileDepth depth>(TileCache<depth>&) {
            return row.wide ? walk<depth, true, rows>(row, priority, target.line, sink)
                            : walk<depth, false, rows>(row, priority, target.line, sink);
        });
    });
}

} // namespace

bool drawMapRow(const MapRow& row, unsigned height, TilePriority priority, const LineTarget& target) {
    // Here the height is not consulted: each column has its own tile row, so one line is drawn.
    if (row.offsetPerTile) // only 8-bit frames have it, and mode 2 has one depth
        return walk<TileDepth::bpp4, false, Rows::oneForEachColumn>(row, priority, target.line,
                                                                    PixelSink<Planes::one>{});
    return height == 1 ? chooseWalk<Rows::one>(row, priority, target) : chooseWalk<Rows::all>(row, priority, target);
}

} // namespace tavro::deferred
