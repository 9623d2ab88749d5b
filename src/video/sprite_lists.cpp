#include "video/sprite_lists.h"

#include "core/io/io_state.h"
#include "video/pixel_line.h"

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

// What every sprite of a build shares.
struct SpriteSettings {
    std::array<unsigned, 2> sides;      // small, large
    std::array<unsigned, 2> tableTiles; // the first tile of each name table

    static SpriteSettings current() {
        return {{tilesPerSide(io.objSmallTileCount), tilesPerSide(io.objLargeTileCount)},
                {io.objNameBase / vramBytesPerTile(TileDepth::bpp4),
                 io.objNameSelectBase / vramBytesPerTile(TileDepth::bpp4)}};
    }
};

inline Sprite readSprite(unsigned number, const SpriteSettings& settings) {
    const u8* entry = &io.oam[number * 4];
    const unsigned highBits = io.oam[spriteCount * 4 + number / 4] >> number % 4 * 2;
    const u8 attributes = entry[3];
    const unsigned table = attributes & 0x01;
    return {
        .x = entry[0] - (highBits & 1 ? 256 : 0),
        .y = entry[1],
        .side = settings.sides[highBits >> 1 & 1],
        .firstTile = settings.tableTiles[table] + makeWord(entry[2], static_cast<u8>(table)),
        .palette = static_cast<u8>(attributes >> 1 & 7),
        .priority = static_cast<u8>(attributes >> 4 & 3),
        .flipX = (attributes & 0x40) != 0,
        .flipY = (attributes & 0x80) != 0,
    };
}

// The lines that take entries.
struct LineRange {
    u8 first;
    int count;

    [[nodiscard]] bool holds(u8 line, int lines = 1) const { return static_cast<u8>(line - first) + lines <= count; }

    // Whether any of `lines` lines from `line` on, wrapping at 8 bits, is in the range.
    [[nodiscard]] bool meets(u8 line, int lines) const {
        const int fromFirst = static_cast<u8>(line - first);
        return count > 0 && (fromFirst < count || fromFirst + lines > int{spriteListCount});
    }
};

// For a tile that is cut by the edge of the range.
[[gnu::noinline]] void appendRowByRow(SpriteLineEntry entry, u32 rowStep, u8 line, LineRange range) {
    for (unsigned row = 0; row < 8; ++row, ++line, entry.rowOffset += rowStep) {
        if (range.holds(line) && spriteLineCounts[line] < maxSpriteColumnsPerLine) {
            spriteLineLists[line][spriteLineCounts[line]++] = entry;
            spriteLinePriorities[line] |= 1 << entry.priority;
        }
    }
}

// Adds the eight rows of one tile, whose top is on `line`, from the record of its first row. The eight lines' counts
// are handled as one word, and a row that meets a full list goes into its spare slot, which no count reaches.
void appendTile(u64 record, i32 rowStep, u8 line, LineRange range, u64 priorityBits) {
    u8* const counts = &spriteLineCounts[line];
    if (range.holds(line, 8)) [[likely]] {
        const u64 before = load64(counts);
        // 1 in each byte whose list has room.
        const u64 taken = ((before + (0x80 - maxSpriteColumnsPerLine) * eachByte) >> 7 & eachByte) ^ eachByte;
        u8* const priorities = &spriteLinePriorities[line];
        auto* const lists = &spriteLineLists[line];
#pragma GCC unroll 8
        for (std::size_t row = 0; row < 8; ++row, record += rowStep)
            store64(&lists[row][counts[row]], record);
        store64(counts, before + taken);
        store64(priorities, load64(priorities) | (priorityBits & taken * 0xFF));
    } else if (range.holds(line) || range.holds(line + 7) || range.count < 8) {
        appendRowByRow(std::bit_cast<SpriteLineEntry>(record), rowStep, line, range);
    }
}

void appendSprite(const Sprite& sprite, LineRange range) {
    const unsigned last = sprite.side - 1;
    // Games park their unused sprites below the picture.
    if (!range.meets(sprite.y + 1, static_cast<int>(sprite.side * 8)))
        return;
    const u32 firstRow =
        (sprite.flipX ? TileCache<TileDepth::bpp4>::mirroredOffset : 0) + (sprite.flipY ? 7 * tileRowBytes : 0);
    const i32 rowStep = sprite.flipY ? -tileRowBytes : tileRowBytes;
    // The line at the top of the sheet's first row of tiles, and the step to the next row's.
    const u8 topOfFirstRow = sprite.y + 1 + (sprite.flipY ? 8 * last : 0);
    const u8 lineStep = sprite.flipY ? -8 : 8;
    const u64 priorityBits = eachByte << sprite.priority;
    // `rowOffset` is the low half of a record, and the tile's place in the cache is added to it.
    const u64 spriteRecord =
        std::bit_cast<u64>(SpriteLineEntry{firstRow, 0, static_cast<u8>(0x80 + sprite.palette * 16), sprite.priority});
    for (unsigned column = 0; column <= last; ++column) {
        const i16 x = sprite.x + 8 * (sprite.flipX ? last - column : column);
        if (x <= -8 || x >= 256)
            continue;
        const u64 columnRecord = spriteRecord | u64{static_cast<u16>(x)} << 32;
        u8 line = topOfFirstRow;
        for (unsigned row = 0; row <= last; ++row, line += lineStep)
            appendTile(columnRecord + sprite.tile(column, row) * tileCacheEntryBytes, rowStep, line, range,
                       priorityBits);
    }
}

// Whether one of the tiles of a sprite's row, which does not run past the last tile, needs decoding. The marks of a
// row lie side by side, so one load covers them.
bool anyDirtyInRow(unsigned firstTile, unsigned tiles) {
    using Cache = TileCache<TileDepth::bpp4>;
    static_assert(Cache::unitsPerTile == 2);
    const u8* const flags = &tileDirtyFlags[firstTile * Cache::unitsPerTile];
    constexpr u64 dirty = Cache::dirtyBit * eachByte;
    switch (tiles) {
    case 1: return load16(flags) & dirty;
    case 2: return load32(flags) & dirty;
    case 4: return load64(flags) & dirty;
    default: return (load64(flags) | load64(flags + 8)) & dirty;
    }
}

// Everything that the lists are made from.
struct ListSources {
    std::array<u8, oamSize> oam;
    u16 objNameBase, objNameSelectBase;
    u8 objSmallTileCount, objLargeTileCount;
    u8 objPriorityRotationStart;
    u16 lastVisibleLine;

    bool operator==(const ListSources&) const = default;
};

ListSources currentSources() {
    return {io.oam,
            io.objNameBase,
            io.objNameSelectBase,
            io.objSmallTileCount,
            io.objLargeTileCount,
            io.objPriorityRotationStart,
            io.lastVisibleLine};
}

// The lists hold what `sources` give from `firstLine` on.
struct LastBuild {
    bool standing = false;
    u8 firstLine = 0;
    ListSources sources{};
};

LastBuild lastBuild;

} // namespace

void clearSpriteLineLists(u8 firstLine, unsigned lines) {
    const unsigned end = std::min<unsigned>(spriteListCount, firstLine + lines);
    if (std::any_of(spriteLineCounts.begin() + firstLine, spriteLineCounts.begin() + end, std::identity{}))
        ++spriteLineListsVersion;
    std::fill(spriteLineCounts.begin() + firstLine, spriteLineCounts.begin() + end, 0);
    std::fill(spriteLinePriorities.begin() + firstLine, spriteLinePriorities.begin() + end, 0);
    if (end > lastBuild.firstLine)
        lastBuild.standing = false;
}

bool spriteLineListsAreCurrent(u8 firstLine) {
    return lastBuild.standing && lastBuild.firstLine <= firstLine && lastBuild.sources == currentSources();
}

void buildSpriteLineLists(u8 firstLine) {
    lastBuild = {.standing = true, .firstLine = firstLine, .sources = currentSources()};
    ++spriteLineListsVersion;
    const LineRange range{firstLine, lowByte(io.lastVisibleLine) - firstLine};
    const SpriteSettings settings = SpriteSettings::current();
    for (unsigned walked = 0; walked < spriteCount; ++walked)
        appendSprite(readSprite((io.objPriorityRotationStart + walked) % spriteCount, settings), range);
}

void predecodeSpriteTiles(u8 firstLine) {
    const SpriteSettings settings = SpriteSettings::current();
    for (unsigned number = 0; number < spriteCount; ++number) {
        const Sprite sprite = readSprite(number, settings);
        if (sprite.y < static_cast<u8>(firstLine - 1))
            continue;
        for (unsigned row = 0; row < sprite.side; ++row) {
            const unsigned first = sprite.tile(0, row);
            if (first + sprite.side <= spriteTileCount && !anyDirtyInRow(first, sprite.side))
                continue;
            for (unsigned column = 0; column < sprite.side; ++column)
                tileCache<TileDepth::bpp4>.refresh(sprite.tile(column, row));
        }
    }
}

} // namespace tavro
