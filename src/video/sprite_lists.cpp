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

    // The columns that lie on the screen, counted from the left: the line fetches these alone.
    [[nodiscard]] int firstShownColumn() const { return std::max(0, -x / 8); }
    [[nodiscard]] int shownColumns() const {
        const int end = std::min(static_cast<int>(side), (static_cast<int>(lineWidth) - x + 7) / 8);
        return std::max(0, end - firstShownColumn());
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

// The sprites of a build, in the order of the walk, with what each line of the range takes of them.
struct Walk {
    std::array<Sprite, spriteCount> sprites;
    LineRange range;
    // For the lines that have to leave something out: how many more sprites they take, and how many columns they
    // still drop from the front.
    std::array<u8, spriteListCount> spritesLeft;
    std::array<u16, spriteListCount> columnsToDrop;
    std::array<bool, spriteListCount> lineIsCut;
    bool anyLineCut = false;
};

// Games park their unused sprites below the picture, or beside it.
bool mayBeInRange(const Sprite& sprite, LineRange range) {
    return sprite.shownColumns() > 0 && range.meets(sprite.y + 1, static_cast<int>(sprite.side * 8));
}

// Calls `atLine(line)` for each line of the range on which the sprite is, from its top.
template <class AtLine>
void forEachLineInRange(const Sprite& sprite, LineRange range, AtLine atLine) {
    u8 line = sprite.y + 1;
    for (unsigned row = 0; row < sprite.side * 8; ++row, ++line)
        if (range.holds(line))
            atLine(line);
}

// How many sprites each line of the range has in range, and how many columns on the screen the first
// `maxSpritesPerLine` of them have: what the console counts before it leaves anything out.
struct LineLoads {
    std::array<u8, spriteListCount> sprites{};
    std::array<u16, spriteListCount> columns{};
};

template <class SpriteAt>
LineLoads countLineLoads(LineRange range, SpriteAt spriteAt) {
    LineLoads loads;
    for (unsigned walked = 0; walked < spriteCount; ++walked) {
        const Sprite& sprite = spriteAt(walked);
        if (!mayBeInRange(sprite, range))
            continue;
        const int columns = sprite.shownColumns();
        forEachLineInRange(sprite, range, [&](u8 line) {
            if (loads.sprites[line]++ < maxSpritesPerLine)
                loads.columns[line] += columns;
        });
    }
    return loads;
}

// For a tile that is cut by the edge of the range, or on a line that leaves out some of the sprite's columns.
// `shownFrom` is the column's place among the sprite's columns on the screen, and `kept` what each of the sprite's
// lines keeps of them, from the left.
[[gnu::noinline]] void appendRowByRow(SpriteLineEntry entry, u32 rowStep, u8 line, LineRange range, int shownFrom = 0,
                                      const u8* kept = nullptr, u8 spriteTop = 0) {
    for (unsigned row = 0; row < 8; ++row, ++line, entry.rowOffset += rowStep) {
        if (range.holds(line) && (!kept || shownFrom < kept[static_cast<u8>(line - spriteTop)])) {
            spriteLineLists[line][spriteLineCounts[line]++] = entry;
            spriteLinePriorities[line] |= 1 << entry.priority;
        }
    }
}

// Adds the eight rows of one tile, whose top is on `line`, from the record of its first row; on a line that leaves
// nothing out. The eight lines' counts are handled as one word.
void appendTile(u64 record, i32 rowStep, u8 line, LineRange range, u64 priorityBits) {
    u8* const counts = &spriteLineCounts[line];
    if (range.holds(line, 8)) [[likely]] {
        u8* const priorities = &spriteLinePriorities[line];
        auto* const lists = &spriteLineLists[line];
#pragma GCC unroll 8
        for (std::size_t row = 0; row < 8; ++row, record += rowStep)
            store64(&lists[row][counts[row]], record);
        store64(counts, load64(counts) + eachByte);
        store64(priorities, load64(priorities) | priorityBits);
    } else if (range.holds(line) || range.holds(line + 7) || range.count < 8) {
        appendRowByRow(std::bit_cast<SpriteLineEntry>(record), rowStep, line, range);
    }
}

// What each line of the sprite keeps of its columns on the screen, from the left, when some line cuts it; else null.
// The line fetches from the last sprite back to the first and, within a sprite, from the left: the sprite at which
// it runs out keeps its left-hand columns.
const u8* keptColumns(const Sprite& sprite, Walk& walk, std::array<u8, 64>& kept) {
    if (!walk.anyLineCut)
        return nullptr;
    bool cut = false;
    forEachLineInRange(sprite, walk.range, [&](u8 line) { cut |= walk.lineIsCut[line]; });
    if (!cut)
        return nullptr;
    const int columns = sprite.shownColumns();
    forEachLineInRange(sprite, walk.range, [&](u8 line) {
        u8& keeps = kept[static_cast<u8>(line - sprite.y - 1)];
        keeps = static_cast<u8>(columns);
        if (!walk.lineIsCut[line])
            return;
        if (walk.spritesLeft[line] == 0) {
            keeps = 0;
            return;
        }
        --walk.spritesLeft[line];
        const int dropped = std::min<int>(columns, walk.columnsToDrop[line]);
        walk.columnsToDrop[line] -= static_cast<u16>(dropped);
        keeps = static_cast<u8>(columns - dropped);
    });
    return kept.data();
}

void appendSprite(const Sprite& sprite, Walk& walk) {
    const unsigned last = sprite.side - 1;
    const LineRange range = walk.range;
    if (!mayBeInRange(sprite, range))
        return;
    std::array<u8, 64> keptStore;
    const u8* const kept = keptColumns(sprite, walk, keptStore);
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
        const int onScreen = static_cast<int>(sprite.flipX ? last - column : column);
        const i16 x = sprite.x + 8 * onScreen;
        if (x <= -8 || x >= 256)
            continue;
        const u64 columnRecord = spriteRecord | u64{static_cast<u16>(x)} << 32;
        u8 line = topOfFirstRow;
        for (unsigned row = 0; row <= last; ++row, line += lineStep) {
            const u64 record = columnRecord + sprite.tile(column, row) * tileCacheEntryBytes;
            if (kept)
                appendRowByRow(std::bit_cast<SpriteLineEntry>(record), rowStep, line, range,
                               onScreen - sprite.firstShownColumn(), kept, sprite.y + 1);
            else
                appendTile(record, rowStep, line, range, priorityBits);
        }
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

namespace {

// The sprites in the order in which a line meets them: from the one that the priority rotation names.
Sprite walkedSprite(unsigned walked, const SpriteSettings& settings) {
    return readSprite((io.objPriorityRotationStart + walked) % spriteCount, settings);
}

} // namespace

SpriteLineOverflow spriteLineOverflow(u8 lastLine) {
    const LineRange range{1, std::min<int>(lastLine, lowByte(io.lastVisibleLine) - 1)};
    const SpriteSettings settings = SpriteSettings::current();
    const LineLoads loads = countLineLoads(range, [&](unsigned walked) { return walkedSprite(walked, settings); });
    SpriteLineOverflow overflow;
    for (unsigned line = 0; line < spriteListCount; ++line) {
        overflow.rangeOver |= loads.sprites[line] > maxSpritesPerLine;
        overflow.timeOver |= loads.columns[line] > maxSpriteColumnsPerLine;
    }
    return overflow;
}

void buildSpriteLineLists(u8 firstLine) {
    lastBuild = {.standing = true, .firstLine = firstLine, .sources = currentSources()};
    ++spriteLineListsVersion;
    Walk walk;
    walk.range = {firstLine, lowByte(io.lastVisibleLine) - firstLine};
    const SpriteSettings settings = SpriteSettings::current();
    for (unsigned walked = 0; walked < spriteCount; ++walked)
        walk.sprites[walked] = walkedSprite(walked, settings);

    const LineLoads loads =
        countLineLoads(walk.range, [&walk](unsigned walked) -> const Sprite& { return walk.sprites[walked]; });
    walk.anyLineCut = false;
    for (unsigned line = 0; line < spriteListCount; ++line) {
        walk.lineIsCut[line] = loads.sprites[line] > maxSpritesPerLine || loads.columns[line] > maxSpriteColumnsPerLine;
        walk.anyLineCut |= walk.lineIsCut[line];
        walk.spritesLeft[line] = maxSpritesPerLine;
        walk.columnsToDrop[line] = static_cast<u16>(std::max<int>(0, loads.columns[line] - maxSpriteColumnsPerLine));
    }
    for (const Sprite& sprite : walk.sprites)
        appendSprite(sprite, walk);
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
