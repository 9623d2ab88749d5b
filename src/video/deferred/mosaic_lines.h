// Mosaic in a deferred frame. Its blocks are counted from the top left corner of the screen.
#pragma once

#include "video/deferred/deferred.h"
#include "video/mosaic.h"

namespace tavro::deferred {

// Draws `layer` over `line`. With any mosaic in it, the frame is shown without hi-res and interlaced lines.
inline void applyMosaicDeferred(u8* line, const u8* layer, unsigned mosaicRepeat) {
    IndexLine blocks;
    spreadMosaicBlocks(blocks, layer, mosaicRepeat, mosaicRepeat);
    overlayLine(line, blocks.pixels());
    deferredFrameDrawn = false;
}

} // namespace tavro::deferred
