#include "video/sprite_line.h"

namespace tavro {
namespace {

// The coloured pixels of an entry that no earlier one covers. Every sprite colour has bit 7 set, so whatever has
// been drawn so far serves as the mask.
inline u64 uncoveredPixels(const SpriteLineEntry& entry, u64 drawn) {
    const u64 pixels = load64(&tileCache<TileDepth::bpp4>.pixels[entry.rowOffset]);
    // Adding 0x7F carries into bit 7 of each opaque pixel.
    const u64 uncovered = ((pixels + 0x7F * eachByte) & ~drawn) >> 7 & eachByte;
    return (pixels & uncovered * 0x0F) + uncovered * entry.colourBase;
}

} // namespace

void SpriteLine::compose() {
    composed = true;
    const bool lineSingleObjPriority = (lineObjPriorityPresence & (lineObjPriorityPresence - 1)) == 0;
    IndexLine& drawnLine = lineSingleObjPriority ? layers[std::countr_zero(lineObjPriorityPresence)] : spriteDrawnMask;
    drawnLine.clear();
    u8* const drawnPixels = drawnLine.pixels();

    if (lineSingleObjPriority) {
        for (const SpriteLineEntry& entry : spritesOfLine(line)) {
            const u64 drawn = load64(drawnPixels + entry.x);
            store64(drawnPixels + entry.x, drawn | uncoveredPixels(entry, drawn));
        }
        return;
    }

#pragma GCC unroll 4
    for (unsigned priority = 0; priority < objPriorityCount; ++priority)
        if (hasPriority(priority))
            layers[priority].clear();
    for (const SpriteLineEntry& entry : spritesOfLine(line)) {
        u8* const mask = drawnPixels + entry.x;
        u8* const target = layers[entry.priority].pixels() + entry.x;
        const u64 drawn = load64(mask);
        const u64 pixels = uncoveredPixels(entry, drawn);
        store64(mask, drawn | pixels);
        store64(target, load64(target) | pixels);
    }
}

} // namespace tavro
