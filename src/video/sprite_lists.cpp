#include "video/sprite_lists.h"

#include "core/io/io_state.h"

#include <algorithm>

namespace tavro {
namespace {

constexpr unsigned spriteCount = 128;
constexpr unsigned sheetWidth = 16; // tiles
constexpr unsigned spriteTileCount = tileCount(TileDepth::bpp4);

struct Sprite {
    int x;
    u8 y;
    unsigned side; // in tiles
    unsigned firstTile;
    u8 palette;
    u8 priority;
    bool flipX;
    bool flipY;

    // Tile numbers run on through the whole cache: they wrap neither within a row of the sheet nor within a table.
    [[nodiscard]] unsigned tile(unsigned column, unsigned row) const {
        return (firstTile + column + row * sheetWidth) % spriteTileCount;
    }
};

unsigned tilesPerSide(u8 tiles) { return tiles == 1 ? 1 : tiles == 4 ? 2 : tiles == 16 ? 4 : 8; }

inline Sprite readSprite(unsigned number) {
    const u8* entry = &io.oam[number * 4];
    const unsigned highBits = io.oam[spriteCount * 4 + number / 4] >> number % 4 * 2;
    const u8 attributes = entry[3];
    const bool secondTable = attributes & 0x01;
    const unsigned tableBase = secondTable ? io.objNameSelectBase : io.objNameBase;
    return {
        .x = entry[0] - (highBits & 1 ? 256 : 0),
        .y = entry[1],
        .side = tilesPerSide(highBits & 2 ? io.objLargeTileCount : io.objSmallTileCount),
        .firstTile = tableBase / vramBytesPerTile(TileDepth::bpp4) + makeWord(entry[2], secondTable),
        .palette = static_cast<u8>(attributes >> 1 & 7),
        .priority = static_cast<u8>(attributes >> 4 & 3),
        .flipX = (attributes & 0x40) != 0,
        .flipY = (attributes & 0x80) != 0,
    };
}

// Adds the eight rows of one tile, whose top is on `line`.
void appendTile(SpriteLineEntry entry, bool flipY, u8 line, u8 firstLine, unsigned visibleLines) {
    const u32 rowStep = flipY ? -tileRowBytes : tileRowBytes;
    const u8 priorityBit = 1 << entry.priority();
    if (flipY)
        entry.rowOffset += 7 * tileRowBytes;
#pragma GCC unroll 8
    for (unsigned row = 0; row < 8; ++row, ++line, entry.rowOffset += rowStep) {
        const unsigned count = spriteLineCounts[line];
        if (static_cast<u8>(line - firstLine) >= visibleLines || count == maxSpriteColumnsPerLine)
            continue;
        spriteLineLists[line][count] = entry;
        spriteLineCounts[line] = count + 1;
        spriteLinePriorities[line] |= priorityBit;
    }
}

void appendSprite(const Sprite& sprite, u8 firstLine, unsigned visibleLines) {
    const u8 colourBase = 0x80 + sprite.palette * 16;
    const u8 flags = sprite.priority | (sprite.flipX ? SpriteLineEntry::flipX : 0);
    const unsigned last = sprite.side - 1;
    for (unsigned column = 0; column <= last; ++column) {
        const int x = sprite.x + 8 * static_cast<int>(sprite.flipX ? last - column : column);
        if (x <= -8 || x >= 256)
            continue;
        for (unsigned row = 0; row <= last; ++row) {
            const u8 line = sprite.y + 1 + 8 * (sprite.flipY ? last - row : row);
            appendTile({sprite.tile(column, row) * tileCacheEntryBytes, static_cast<i16>(x), colourBase, flags},
                       sprite.flipY, line, firstLine, visibleLines);
        }
    }
}

} // namespace

void clearSpriteLineLists(u8 firstLine) {
    std::fill(spriteLineCounts.begin() + firstLine, spriteLineCounts.end(), 0);
    std::fill(spriteLinePriorities.begin() + firstLine, spriteLinePriorities.end(), 0);
}

void buildSpriteLineLists(u8 firstLine) {
    const int visibleLines = lowByte(io.lastVisibleLine) - firstLine;
    if (visibleLines <= 0)
        return;
    for (unsigned walked = 0; walked < spriteCount; ++walked)
        appendSprite(readSprite((io.objPriorityRotationStart + walked) % spriteCount), firstLine, visibleLines);
}

void predecodeSpriteTiles(u8 firstLine) {
    for (unsigned number = 0; number < spriteCount; ++number) {
        const Sprite sprite = readSprite(number);
        if (sprite.y < static_cast<u8>(firstLine - 1))
            continue;
        for (unsigned row = 0; row < sprite.side; ++row)
            for (unsigned column = 0; column < sprite.side; ++column)
                tileCache<TileDepth::bpp4>.refresh(sprite.tile(column, row));
    }
}

} // namespace tavro
