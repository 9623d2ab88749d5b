#include "video/sprite_line.h"

#include "base/shortcuts.h"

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
inline ByteVector uncoveredPixels(ByteVector pixels, ByteVector colourBases, ByteVector drawn) {
    return (pixels | colourBases) & isZero(drawn) & ~isZero(pixels);
}

u64 rowOf(const SpriteLineEntry& entry) { return load64(&tileCache<TileDepth::bpp4>.pixels[entry.rowOffset]); }

inline ByteVector uncoveredPixels(const SpriteLineEntry& entry, ByteVector drawn) {
    return uncoveredPixels(joinRows(rowOf(entry), 0), joinRows(colourBaseRows[entry.colourBase], 0), drawn);
}

// Two entries side by side, drawn as one.
inline ByteVector uncoveredPair(const SpriteLineEntry* pair, ByteVector drawn) {
    return uncoveredPixels(joinRows(rowOf(pair[0]), rowOf(pair[1])),
                           joinRows(colourBaseRows[pair[0].colourBase], colourBaseRows[pair[1].colourBase]), drawn);
}

} // namespace

// The columns of a sprite wider than a tile follow each other in the list, eight pixels apart. Side by side, two
// entries cannot cover each other: the second is masked by what lay in its columns before the first was drawn, which
// is what lies there after. So the two are drawn as one, to the same layer, where they have the same priority.
void SpriteLine::compose() {
    composed = true;
    if (shortcutOn(Shortcut::spritePairs))
        composeEntries<true>();
    else
        composeEntries<false>();
}

// Each entry is drawn where it is opaque and no earlier one is, into the layer of its priority.
template <bool inPairs>
void SpriteLine::composeEntries() {
    const bool lineSingleObjPriority = (lineObjPriorityPresence & (lineObjPriorityPresence - 1)) == 0;
    IndexLine& drawnLine = lineSingleObjPriority ? layers[std::countr_zero(lineObjPriorityPresence)] : spriteDrawnMask;
    drawnLine.clear();
    u8* const drawnPixels = drawnLine.pixels();

    const SpriteLineEntry* entry = spritesOfLine(line).data();
    const SpriteLineEntry* const end = entry + spritesOfLine(line).size();
    const auto pairedWithNext = [end](const SpriteLineEntry* left) {
        return inPairs && left + 1 != end && left[1].x == left->x + 8;
    };

    if (lineSingleObjPriority) {
        while (entry != end) {
            u8* const at = drawnPixels + entry->x;
            if (pairedWithNext(entry)) {
                const ByteVector drawn = loadBytes(at);
                storeLe(at, drawn | uncoveredPair(entry, drawn));
                entry += 2;
            } else {
                const ByteVector drawn = loadRow(at);
                storeRow(at, drawn | uncoveredPixels(*entry, drawn));
                ++entry;
            }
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
    while (entry != end) {
        u8* const mask = drawnPixels + entry->x;
        u8* const target = targets[entry->priority] + entry->x;
        if (pairedWithNext(entry) && entry[1].priority == entry->priority) {
            const ByteVector drawn = loadBytes(mask);
            const ByteVector pixels = uncoveredPair(entry, drawn);
            storeLe(mask, drawn | pixels);
            storeLe(target, loadBytes(target) | pixels);
            entry += 2;
        } else {
            const ByteVector drawn = loadRow(mask);
            const ByteVector pixels = uncoveredPixels(*entry, drawn);
            storeRow(mask, drawn | pixels);
            storeRow(target, loadRow(target) | pixels);
            ++entry;
        }
    }
}

} // namespace tavro
