#include "video/sprite_line.h"

namespace tavro {
namespace {

// A palette's first colour in each byte.
constexpr auto colourBaseRows = [] {
    std::array<u64, 256> rows{};
    for (unsigned colourBase = 0; colourBase < rows.size(); ++colourBase)
        rows[colourBase] = colourBase * eachByte;
    return rows;
}();

ByteVector loadRow(const u8* at) { return joinRows(load64(at), 0); }
void storeRow(u8* at, ByteVector pixels) { store64(at, reinterpret_cast<RowPairVector>(pixels)[0]); }

// The coloured pixels of an entry that no earlier one covers. Every sprite colour is non-zero, so whatever has been
// drawn so far serves as the mask.
inline ByteVector uncoveredPixels(const SpriteLineEntry& entry, ByteVector drawn) {
    const ByteVector pixels = loadRow(&tileCache<TileDepth::bpp4>.pixels[entry.rowOffset]);
    const ByteVector colours = pixels | joinRows(colourBaseRows[entry.colourBase], 0);
    return colours & isZero(drawn) & ~isZero(pixels);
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
            const ByteVector drawn = loadRow(drawnPixels + entry.x);
            storeRow(drawnPixels + entry.x, drawn | uncoveredPixels(entry, drawn));
        }
        return;
    }

    std::array<u8*, objPriorityCount> targets;
#pragma GCC unroll 4
    for (unsigned priority = 0; priority < objPriorityCount; ++priority) {
        targets[priority] = layers[priority].pixels();
        if (hasPriority(priority))
            layers[priority].clear();
    }
    for (const SpriteLineEntry& entry : spritesOfLine(line)) {
        u8* const mask = drawnPixels + entry.x;
        u8* const target = targets[entry.priority] + entry.x;
        const ByteVector drawn = loadRow(mask);
        const ByteVector pixels = uncoveredPixels(entry, drawn);
        storeRow(mask, drawn | pixels);
        storeRow(target, loadRow(target) | pixels);
    }
}

} // namespace tavro
