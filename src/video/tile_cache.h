// The video chip keeps its tiles as bit planes. The renderers draw from decoded copies with a byte for each pixel,
// one cache for each colour depth, and a tile is decoded again only after the game has written to it.
#pragma once

#include "base/little_endian.h"
#include "video/layers.h"

namespace tavro {

// Eight rows from the top, each eight colour numbers from the left. 0 is transparent.
inline constexpr unsigned tileRowBytes = 8;
inline constexpr unsigned tileCacheEntryBytes = 64;

enum class TileClass : u8 { mixed, opaque, empty };

// Tile n of a depth lies at VRAM address n * vramBytesPerTile.
[[nodiscard]] constexpr unsigned vramBytesPerTile(TileDepth depth) { return 8u << static_cast<unsigned>(depth); }
[[nodiscard]] constexpr unsigned tileCount(TileDepth depth) { return 0x2000u >> static_cast<unsigned>(depth); }

// A byte for each 16 bytes of VRAM, and in it a bit for each cache that has not seen them since they were written.
// Bits 0 and 4 are not caches': they say that the last picture drawn for interlace field 0 or 1 has not seen them.
inline constexpr unsigned dirtyUnitBytes = 16;
inline constexpr u8 dirtyInAllCaches = 0x1F;
inline constexpr std::array<u8, 2> unseenByDrawnField{0x01, 0x10};
alignas(16) inline std::array<u8, 0x10000 / dirtyUnitBytes> tileDirtyFlags{};

// Set with every mark; the scanline renderer clears it as a frame begins, to know whether VRAM changed since.
inline bool vramStoredInFrame = false;

// For every byte stored in VRAM.
inline void markTileDirty(u16 vramAddress) {
    tileDirtyFlags[vramAddress / dirtyUnitBytes] = dirtyInAllCaches;
    vramStoredInFrame = true;
}

// For when VRAM has been replaced as a whole.
inline void markAllTilesDirty() {
    tileDirtyFlags.fill(dirtyInAllCaches);
    vramStoredInFrame = true;
}

template <TileDepth depth>
struct TileCache {
    static constexpr unsigned count = tileCount(depth);
    static constexpr unsigned unitsPerTile = vramBytesPerTile(depth) / dirtyUnitBytes;
    static constexpr u8 dirtyBit = 1 << static_cast<unsigned>(depth);

    // All the tiles, and then all of them again mirrored left to right.
    static constexpr unsigned mirroredOffset = count * tileCacheEntryBytes;
    alignas(64) std::array<u8, 2 * mirroredOffset> pixels{};
    std::array<TileClass, count> classes{};

    [[nodiscard]] static bool isDirty(unsigned tile) {
        const u8* flags = &tileDirtyFlags[tile * unitsPerTile];
        if constexpr (unitsPerTile == 1)
            return *flags & dirtyBit;
        else if constexpr (unitsPerTile == 2)
            return load16(flags) & dirtyBit * 0x0101u;
        else
            return load32(flags) & dirtyBit * 0x01010101u;
    }

    // Decodes the pixels, works out the class and takes this cache's mark off the tile.
    void decodeTile(unsigned tile);

    void refresh(unsigned tile) {
        if (isDirty(tile)) [[unlikely]]
            decodeTile(tile);
    }

    [[nodiscard]] const u8* entry(unsigned tile) const { return &pixels[tile * tileCacheEntryBytes]; }
    [[nodiscard]] u64 row(unsigned tile, unsigned y) const { return load64(entry(tile) + y * tileRowBytes); }
};

template <TileDepth depth>
inline TileCache<depth> tileCache;

// Calls use(cache) with the cache of a depth known only at run time, which must not be `none`.
template <class Use>
decltype(auto) withTileCache(TileDepth depth, Use use) {
    switch (depth) {
    case TileDepth::bpp2: return use(tileCache<TileDepth::bpp2>);
    case TileDepth::bpp4: return use(tileCache<TileDepth::bpp4>);
    default: return use(tileCache<TileDepth::bpp8>);
    }
}

} // namespace tavro
