// Sprites are not searched for on every line. Once a frame each is cut into columns one tile wide, and each row of a
// column goes into the list of the line that shows it.
#pragma once

#include "video/tile_cache.h"

namespace tavro {

inline constexpr unsigned objPriorityCount = 4;
inline constexpr unsigned maxSpriteColumnsPerLine = 38;
inline constexpr unsigned spriteListCount = 256; // line numbers wrap at 8 bits

struct SpriteLineEntry {
    u32 rowOffset; // into the 4-bit cache, both flips already applied
    i16 x;         // of the leftmost pixel: -7 to 255
    u8 colourBase; // 0x80 + 16 * palette
    u8 priority;
};

// Front to back: the first entry that is opaque at a pixel is the only one that can show there. Each list has a spare
// slot past its last, where a full list lets the row of a tile that it turns away be stored unseen.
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

// Whether the lists from `firstLine` on already hold what building them would give: they were built from the same
// OAM and sprite settings, from that line or one above it, and nothing has cleared them since.
[[nodiscard]] bool spriteLineListsAreCurrent(u8 firstLine);

} // namespace tavro
