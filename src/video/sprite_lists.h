// Sprites are not searched for on every line. Once a frame each is cut into columns one tile wide, and each row of a
// column goes into the list of the line that shows it.
#pragma once

#include "video/tile_cache.h"

namespace tavro {

inline constexpr unsigned objPriorityCount = 4;
// A line takes its first 32 sprites in range, in the order of the walk. Of their columns it fetches 34, from the last
// sprite back to the first, so the sprites in front lose theirs first.
inline constexpr unsigned maxSpritesPerLine = 32;
inline constexpr unsigned maxSpriteColumnsPerLine = 34;
inline constexpr unsigned spriteListCount = 256; // line numbers wrap at 8 bits

struct SpriteLineEntry {
    u32 rowOffset; // into the 4-bit cache, both flips already applied
    i16 x;         // of the leftmost pixel: -7 to 255
    u8 colourBase; // 0x80 + 16 * palette
    u8 priority;
};

// Front to back: the first entry that is opaque at a pixel is the only one that can show there. Each list has a spare
// slot past its last, where the row of a tile that a line leaves out can be stored unseen.
inline std::array<std::array<SpriteLineEntry, maxSpriteColumnsPerLine + 1>, spriteListCount> spriteLineLists{};
inline std::array<u8, spriteListCount> spriteLineCounts{};
inline std::array<u8, spriteListCount> spriteLinePriorities{}; // bit p: the line has an entry of priority p
inline u32 spriteLineListsVersion = 0;                         // counts the times that the lists were changed

[[nodiscard]] inline std::span<const SpriteLineEntry> spritesOfLine(u8 line) {
    return {spriteLineLists[line].data(), spriteLineCounts[line]};
}

// These leave the lines above `firstLine` alone.
void clearSpriteLineLists(u8 firstLine, unsigned lines = spriteListCount);
void buildSpriteLineLists(u8 firstLine);
void predecodeSpriteTiles(u8 firstLine);

// What STAT77 tells of the lines from `firstLine` to `lastLine`: whether one had more sprites in range than it takes,
// and whether one had more columns to fetch than it has time for. Worked out from OAM as it is now.
struct SpriteLineOverflow {
    bool rangeOver = false;
    bool timeOver = false;

    bool operator==(const SpriteLineOverflow&) const = default;
};
[[nodiscard]] SpriteLineOverflow spriteLineOverflow(u8 lastLine, u8 firstLine = 1);

// Whether the lists from `firstLine` on already hold what building them would give: they were built from the same
// OAM and sprite settings, from that line or one above it, and nothing has cleared them since.
[[nodiscard]] bool spriteLineListsAreCurrent(u8 firstLine);

} // namespace tavro
