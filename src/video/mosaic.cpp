#include "video/mosaic.h"

#include "video/windows.h"

#include <algorithm>

namespace tavro {
namespace {

// By block size: how many pixels the first block lacks.
constexpr u8 mosaicFirstBlockTable[17] = {0, 0, 0, 1, 0, 1, 2, 2, 0, 2, 3, 1, 2, 4, 2, 1, 0};

} // namespace

void spreadMosaicBlocks(IndexLine& blocks, const u8* layer, unsigned firstBlockWidth, unsigned mosaicRepeat) {
    // Each block is stored sixteen wide, and cut to size by the next.
    for (unsigned x = 0, next = firstBlockWidth; x < lineWidth; x = next, next += mosaicRepeat) {
        store64(blocks.pixels() + x, layer[x] * eachByte);
        store64(blocks.pixels() + x + 8, layer[x] * eachByte);
    }
}

void copyMosaicLine8(u8* line, const u8* layer, unsigned mosaicRepeat, const IndexLine* window) {
    IndexLine blocks;
    spreadMosaicBlocks(blocks, layer, mosaicRepeat - mosaicFirstBlockTable[mosaicRepeat], mosaicRepeat);
    if (window)
        cutOutWindow(blocks, blocks, *window);
    overlayLine(line, blocks.pixels());
}

void copyMosaicLine16(u16* line, const u16* layer, unsigned mosaicRepeat, const IndexLine* window) {
    for (unsigned start = 0; start < lineWidth; start += mosaicRepeat) {
        const u16 colour = layer[start];
        if (colour == 0)
            continue;
        for (unsigned x = start; x < std::min(start + mosaicRepeat, lineWidth); ++x)
            if (!window || !(*window)[x])
                line[x] = colour;
    }
}

} // namespace tavro
