// The mosaic effect: a layer's line is cut into blocks, and each shows its first pixel; and its lines are cut into
// blocks, and each shows its first line.
#pragma once

#include "video/pixel_line.h"

namespace tavro {

// The side of a layer's blocks, from the two fields of MOSAIC: 1 (no mosaic) to 16.
[[nodiscard]] constexpr unsigned mosaicRepeatOf(u8 layerBit, u8 mosaicEnable, u8 mosaicSize) {
    return mosaicEnable & layerBit ? (mosaicSize & 0x0F) + 1 : 1;
}

// The line whose pixels `line` shows under blocks of `mosaicRepeat` lines. The blocks start at the first line of the
// picture: 1 to n, n + 1 to 2n, and so on. Line 0 lies above the picture and in no block.
[[nodiscard]] constexpr unsigned mosaicSourceLine(unsigned line, unsigned mosaicRepeat) {
    return mosaicRepeat == 1 || line == 0 ? line : line - (line - 1) % mosaicRepeat;
}

// Fills each block with its first pixel of `layer`. Blocks are 16 pixels wide at most.
void spreadMosaicBlocks(IndexLine& blocks, const u8* layer, unsigned firstBlockWidth, unsigned mosaicRepeat);

// Both draw `layer` over `line` in blocks of `mosaicRepeat` pixels, 2 to 16. A block that starts with 0 is
// transparent. `window`, if there is one, hides single pixels and not blocks.
// In 8 bits the first block of most sizes is a little narrower than the others.
void copyMosaicLine8(u8* line, const u8* layer, unsigned mosaicRepeat, const IndexLine* window = nullptr);
void copyMosaicLine16(u16* line, const u16* layer, unsigned mosaicRepeat, const IndexLine* window);

} // namespace tavro
