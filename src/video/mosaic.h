// The horizontal half of the mosaic effect: a layer's line is cut into blocks, and each shows its first pixel.
#pragma once

#include "video/pixel_line.h"

namespace tavro {

// The side of a layer's blocks, from the two fields of MOSAIC: 1 (no mosaic) to 16.
[[nodiscard]] constexpr unsigned mosaicRepeatOf(u8 layerBit, u8 mosaicEnable, u8 mosaicSize) {
    return mosaicEnable & layerBit ? (mosaicSize & 0x0F) + 1 : 1;
}

// Fills each block with its first pixel of `layer`. Blocks are 16 pixels wide at most.
void spreadMosaicBlocks(IndexLine& blocks, const u8* layer, unsigned firstBlockWidth, unsigned mosaicRepeat);

// Both draw `layer` over `line` in blocks of `mosaicRepeat` pixels, 2 to 16. A block that starts with 0 is
// transparent. `window`, if there is one, hides single pixels and not blocks.
// In 8 bits the first block of most sizes is a little narrower than the others.
void copyMosaicLine8(u8* line, const u8* layer, unsigned mosaicRepeat, const IndexLine* window = nullptr);
void copyMosaicLine16(u16* line, const u16* layer, unsigned mosaicRepeat, const IndexLine* window);

} // namespace tavro
