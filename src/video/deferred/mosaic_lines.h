// Mosaic in a deferred frame. Its blocks are counted from the top left corner of the screen.
#pragma once

#include "video/deferred/deferred.h"
#include "video/mosaic.h"

#include <algorithm>

namespace tavro::deferred {

// The line whose record a line is drawn from. Line 0 is seldom captured, so the first block shows line 1.
[[nodiscard]] inline unsigned mosaicSourceLine(unsigned line, unsigned mosaicRepeat) {
    return mosaicRepeat == 1 ? line : std::max(line - line % mosaicRepeat, 1u);
}

// Draws `layer` over `line`. With any mosaic in it, the frame is shown without hi-res and interlaced lines.
inline void applyMosaicDeferred(u8* line, const u8* layer, unsigned mosaicRepeat) {
    IndexLine blocks;
    spreadMosaicBlocks(blocks, layer, mosaicRepeat, mosaicRepeat);
    overlayLine(line, blocks.pixels());
    deferredFrameDrawn = false;
}

} // namespace tavro::deferred
