// What the display registers' values mean, for their handlers and for the checks on a save state.
#pragma once

#include "core/io/io_state.h"

namespace tavro {

// By bits 5-7 of OBSEL. An 8x8 sprite is told by its count of 1; its side is given as 2 all the same.
struct SpriteSizes {
    u8 smallTileCount, largeTileCount;
    u8 smallTilesPerSide, largeTilesPerSide;

    bool operator==(const SpriteSizes&) const = default;
};

inline constexpr SpriteSizes spriteSizes[] = {
    {1, 4, 2, 2},  {1, 16, 2, 4},  {1, 64, 2, 8}, {4, 16, 2, 4},
    {4, 64, 2, 8}, {16, 64, 4, 8}, {1, 4, 2, 2},  {1, 4, 2, 2},
};

// Sprite tiles lie in rows of 16: this leads from the end of one row of a sprite to the start of the next.
[[nodiscard]] constexpr u16 spriteRowSkip(u8 tilesPerSide) { return 16 - tilesPerSide; }

// INIDISP's brightness runs from 0, black, to 15, where colours are as they are stored.
inline constexpr unsigned fullBrightness = 15;

// A colour component, 0-31, as the screen shows it at `brightness`.
[[nodiscard]] constexpr unsigned atBrightness(unsigned component, unsigned brightness) {
    return component * brightness / fullBrightness;
}

inline constexpr u16 tileMapBytes = 0x800; // 32 by 32 entries
inline constexpr u16 bgCharBaseUnit = 0x2000;

// Derives `bgLargeTiles` from `bgTileSizeBits`.
void unpackBgTileSizes();

} // namespace tavro
