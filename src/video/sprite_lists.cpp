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

    // The first of the columns that lie on the screen, counted from the left: the line fetches these alone.
    [[nodiscard]] int firstShownColumn() const { return std::max(0, -x / 8); }
};

// How many columns of a sprite lie on the screen.
int shownColumns(int x, unsigned side) {
    const int width = static_cast<int>(side * 8);
    if (x >= 0 && x + width <= static_cast<int>(lineWidth)) [[likely]]
        return static_cast<int>(side);
    const int end = std::min(static_cast<int>(side), (static_cast<int>(lineWidth) - x + 7) / 8);
    return std::max(0, end - std::max(0, -x / 8));
}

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

// `highBits` holds the sprite's two bits of the table's last part in its low bits.
inline Sprite readSprite(unsigned number, unsigned highBits, const SpriteSettings& settings) {
    const u8* entry = &io.oam[number * 4];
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

unsigned highBitsOf(unsigned number) { return io.oam[spriteCount * 4 + number / 4] >> number % 4 * 2; }

inline Sprite readSprite(unsigned number, const SpriteSettings& settings) {
    return readSprite(number, highBitsOf(number), settings);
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

// Calls `atLine(line)` for each line of the range on which the sprite is, from its top.
template <class AtLine>
void forEachLineInRange(u8 top, unsigned side, LineRange range, AtLine atLine) {
    u8 line = top;
    for (unsigned row = 0; row < side * 8; ++row, ++line)
        if (range.holds(line))
            atLine(line);
}

// How many sprites each line of the range has in range, and how many columns on the screen the first
// `maxSpritesPerLine` of them have: what the console counts before it leaves anything out.
struct LineLoads {
    std::array<u8, spriteListCount> sprites{};
    std::array<u16, spriteListCount> columns{};

    [[nodiscard]] bool crowded(unsigned line) const { return sprites[line] > maxSpritesPerLine; }
    [[nodiscard]] bool cut(unsigned line) const { return crowded(line) || columns[line] > maxSpriteColumnsPerLine; }

    // Whether one of the eight lines from `first` on is cut; lines outside the range have no load.
    [[nodiscard]] bool anyCut(unsigned first) const {
        constexpr u64 overSprites = (0x80 - maxSpritesPerLine - 1) * eachByte;
        constexpr u64 overColumns = (0x8000 - maxSpriteColumnsPerLine - 1) * u64{0x0001'0001'0001'0001};
        const u64 spriteBits = (load64(&sprites[first]) + overSprites) & 0x80 * eachByte;
        const u64 columnBits = (load64(&columns[first]) + overColumns) | (load64(&columns[first + 4]) + overColumns);
        return spriteBits | (columnBits & 0x8000 * u64{0x0001'0001'0001'0001});
    }
};

// The sprites that may be in range, in the order in which a line meets them: from the one that the priority rotation
// names. Each has its columns on the screen; and the lines have their loads.
struct WalkedSprites {
    std::array<Sprite, spriteCount> sprites;
    std::array<u8, spriteCount> tops, sides, columns;
    unsigned count = 0;
    LineLoads loads;

    explicit WalkedSprites(LineRange range) {
        const SpriteSettings settings = SpriteSettings::current();
        bool crowded = false;
        for (unsigned walked = 0; walked < spriteCount; ++walked) {
            const unsigned number = (io.objPriorityRotationStart + walked) % spriteCount;
            const unsigned highBits = highBitsOf(number);
            const unsigned side = settings.sides[highBits >> 1 & 1];
            const u8 top = io.oam[number * 4 + 1] + 1;
            // Games park their unused sprites below the picture, or beside it.
            if (!range.meets(top, static_cast<int>(side * 8)))
                continue;
            const int columnsShown = shownColumns(io.oam[number * 4] - (highBits & 1 ? 256 : 0), side);
            if (columnsShown == 0)
                continue;
            sprites[count] = readSprite(number, highBits, settings);
            tops[count] = top;
            sides[count] = static_cast<u8>(side);
            columns[count] = static_cast<u8>(columnsShown);
            crowded |= addLoad(count++, range);
        }
        if (crowded)
            countLoadsOneByOne(range);
    }

private:
    // Eight lines at a time, every sprite's columns counted. Unless a line has more than `maxSpritesPerLine` sprites,
    // that is the count of the first ones. True if the sprite makes a line crowded.
    bool addLoad(unsigned n, LineRange range) {
        const u8 spriteColumns = columns[n];
        const u64 eachWord = spriteColumns * u64{0x0001'0001'0001'0001};
        constexpr u64 crowdedBits = (0x80 - maxSpritesPerLine - 1) * eachByte;
        u64 crowdedLanes = 0;
        u8 line = tops[n];
        for (unsigned band = 0; band < sides[n]; ++band, line += 8) {
            if (range.holds(line, 8)) [[likely]] {
                const u64 counts = load64(&loads.sprites[line]) + eachByte;
                store64(&loads.sprites[line], counts);
                crowdedLanes |= counts + crowdedBits;
                store64(&loads.columns[line], load64(&loads.columns[line]) + eachWord);
                store64(&loads.columns[line + 4], load64(&loads.columns[line + 4]) + eachWord);
            } else {
                for (u8 row = line; row != static_cast<u8>(line + 8); ++row)
                    if (range.holds(row)) {
                        loads.columns[row] += spriteColumns;
                        crowdedLanes |= ++loads.sprites[row] > maxSpritesPerLine ? 0x80 : 0;
                    }
            }
        }
        return crowdedLanes & 0x80 * eachByte;
    }

    void countLoadsOneByOne(LineRange range) {
        loads = {};
        for (unsigned n = 0; n < count; ++n) {
            forEachLineInRange(tops[n], sides[n], range, [&](u8 line) {
                if (loads.sprites[line]++ < maxSpritesPerLine)
                    loads.columns[line] += columns[n];
            });
        }
    }
};

// What the lines of a build take of the sprites. Between the first and the last cut line, some have to leave
// something out: for those, how many more sprites they take, and how many columns they still drop from the front.
struct Cuts {
    LineRange range;
    int firstCutLine = spriteListCount, lastCutLine = -1;
    std::array<u8, spriteListCount> lineIsCut; // 1 or 0
    std::array<u8, spriteListCount> spritesLeft;
    std::array<bool, spriteListCount> crowded; // of a cut line: it has more sprites in range than it takes
    std::array<u16, spriteListCount> columnsToDrop;
};

// For a tile that is cut by the edge of the range. Byte k of `taken` is 1 if row k goes in.
[[gnu::noinline]] void appendRowByRow(SpriteLineEntry entry, u32 rowStep, u8 line, LineRange range, u64 taken) {
    for (unsigned row = 0; row < 8; ++row, ++line, entry.rowOffset += rowStep, taken >>= 8) {
        if (range.holds(line) && taken & 1) {
            spriteLineLists[line][spriteLineCounts[line]++] = entry;
            spriteLinePriorities[line] |= 1 << entry.priority;
        }
    }
}

// Adds the rows of one tile, whose top is on `line`, from the record of its first row: row k if byte k of `taken` is
// 1. The eight lines' counts are handled as one word, and a row that is not taken goes into its list's spare slot,
// which no count reaches.
[[gnu::always_inline]] inline void appendTile(u64 record, i32 rowStep, u8 line, LineRange range, u64 priorityBits,
                                              u64 taken = eachByte) {
    u8* const counts = &spriteLineCounts[line];
    if (range.holds(line, 8)) [[likely]] {
        u8* const priorities = &spriteLinePriorities[line];
        auto* const lists = &spriteLineLists[line];
#pragma GCC unroll 8
        for (std::size_t row = 0; row < 8; ++row, record += rowStep)
            store64(&lists[row][counts[row]], record);
        store64(counts, load64(counts) + taken);
        store64(priorities, load64(priorities) | (priorityBits & taken * 0xFF));
    } else if (range.holds(line) || range.holds(line + 7) || range.count < 8) {
        appendRowByRow(std::bit_cast<SpriteLineEntry>(record), rowStep, line, range, taken);
    }
}

// What each line of a sprite keeps of its columns on the screen, from the left, eight lines to a word.
using KeptColumns = std::array<u64, 8>;

// Null unless some line cuts the sprite. The line fetches from the last sprite back to the first and, within a sprite,
// from the left: the sprite at which it runs out keeps its left-hand columns.
const KeptColumns* keptColumns(const Sprite& sprite, int columns, Cuts& cuts, KeptColumns& kept) {
    const int top = sprite.y + 1, bottom = top + static_cast<int>(sprite.side * 8) - 1; // may pass line 255
    const bool belowTheCut = cuts.lastCutLine < top, wrapsAboveTheCut = cuts.firstCutLine + 256 <= bottom;
    if (cuts.firstCutLine > bottom || (belowTheCut && !wrapsAboveTheCut))
        return nullptr;
    bool cut = false;
    for (unsigned band = 0; band < sprite.side; ++band) {
        const u8 first = static_cast<u8>(top + 8 * band);
        u64 cutRows = 0; // a set bit 0 in each byte of a cut line; lines outside the range are never cut
        if (first <= spriteListCount - 8) [[likely]]
            cutRows = load64(&cuts.lineIsCut[first]);
        else
            for (unsigned row = 0; row < 8; ++row)
                cutRows |= u64{cuts.lineIsCut[static_cast<u8>(first + row)]} << 8 * row;
        kept[band] = static_cast<u64>(columns) * eachByte;
        cut |= cutRows != 0;
        for (; cutRows; cutRows &= cutRows - 1) {
            const unsigned row = static_cast<unsigned>(std::countr_zero(cutRows)) / 8;
            const u8 line = first + row;
            int keeps = 0;
            if (cuts.spritesLeft[line] != 0) {
                --cuts.spritesLeft[line];
                const int dropped = std::min<int>(columns, cuts.columnsToDrop[line]);
                cuts.columnsToDrop[line] -= static_cast<u16>(dropped);
                keeps = columns - dropped;
                // A line that takes all its sprites, once it has dropped its columns, keeps every one behind: it
                // no longer cuts.
                if (cuts.columnsToDrop[line] == 0 && !cuts.crowded[line])
                    cuts.lineIsCut[line] = 0;
            }
            kept[band] ^= static_cast<u64>(columns ^ keeps) << 8 * row;
        }
    }
    return cut ? &kept : nullptr;
}

// 1 in each byte of a band whose line keeps the column `shownFrom` (0-7) of those on the screen.
u64 takenRows(u64 keptInBand, int shownFrom) {
    constexpr u64 high = 0x80 * eachByte;
    return ((keptInBand | high) - static_cast<u64>(shownFrom + 1) * eachByte) >> 7 & eachByte;
}

void appendSprite(const Sprite& sprite, int columns, Cuts& cuts) {
    const unsigned last = sprite.side - 1;
    const LineRange range = cuts.range;
    KeptColumns keptStore;
    const KeptColumns* const kept = keptColumns(sprite, columns, cuts, keptStore);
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
    const int firstShown = kept ? sprite.firstShownColumn() : 0;
    for (unsigned column = 0; column <= last; ++column) {
        const unsigned onScreen = sprite.flipX ? last - column : column;
        const i16 x = sprite.x + 8 * static_cast<int>(onScreen);
        if (x <= -8 || x >= 256)
            continue;
        const u64 columnRecord = spriteRecord | u64{static_cast<u16>(x)} << 32;
        u8 line = topOfFirstRow;
        if (!kept) [[likely]] {
            for (unsigned row = 0; row <= last; ++row, line += lineStep)
                appendTile(columnRecord + sprite.tile(column, row) * tileCacheEntryBytes, rowStep, line, range,
                           priorityBits);
            continue;
        }
        const int shownFrom = static_cast<int>(onScreen) - firstShown;
        for (unsigned row = 0; row <= last; ++row, line += lineStep)
            appendTile(columnRecord + sprite.tile(column, row) * tileCacheEntryBytes, rowStep, line, range,
                       priorityBits, takenRows((*kept)[sprite.flipY ? last - row : row], shownFrom));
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

SpriteLineOverflow spriteLineOverflow(u8 lastLine, u8 firstLine) {
    const LineRange range{firstLine, std::min<int>(lastLine, lowByte(io.lastVisibleLine) - 1) - firstLine + 1};
    SpriteLineOverflow overflow;
    if (range.count <= 0)
        return overflow;
    const LineLoads loads = WalkedSprites(range).loads;
    for (int line = range.first; line < range.first + range.count; ++line) {
        overflow.rangeOver |= loads.crowded(static_cast<unsigned>(line));
        overflow.timeOver |= loads.columns[static_cast<unsigned>(line)] > maxSpriteColumnsPerLine;
    }
    return overflow;
}

void buildSpriteLineLists(u8 firstLine) {
    lastBuild = {.standing = true, .firstLine = firstLine, .sources = currentSources()};
    ++spriteLineListsVersion;
    Cuts cuts;
    cuts.range = {firstLine, lowByte(io.lastVisibleLine) - firstLine};
    const WalkedSprites walked(cuts.range);
    const LineLoads& loads = walked.loads;
    // Lines outside the range have no load, so only the groups of eight that it meets can hold a cut line.
    const unsigned firstGroup = cuts.range.first & ~7u;
    const unsigned endOfGroups =
        std::min<unsigned>(spriteListCount, (cuts.range.first + std::max(cuts.range.count, 0) + 7) & ~7u);
    cuts.lineIsCut = {};
    for (unsigned first = firstGroup; first < endOfGroups; first += 8) {
        if (!loads.anyCut(first))
            continue;
        for (unsigned line = first; line < first + 8; ++line) {
            if (!loads.cut(line))
                continue;
            cuts.lineIsCut[line] = 1;
            cuts.firstCutLine = std::min(cuts.firstCutLine, static_cast<int>(line));
            cuts.lastCutLine = static_cast<int>(line);
            cuts.spritesLeft[line] = maxSpritesPerLine;
            cuts.crowded[line] = loads.crowded(line);
            cuts.columnsToDrop[line] =
                static_cast<u16>(std::max<int>(0, loads.columns[line] - maxSpriteColumnsPerLine));
        }
    }
    for (unsigned n = 0; n < walked.count; ++n)
        appendSprite(walked.sprites[n], walked.columns[n], cuts);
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
