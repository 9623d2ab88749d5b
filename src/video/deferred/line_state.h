// What the deferred renderer remembers of each line of a frame, and of the frame as a whole.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

struct DeferredLineState {
    u8 bgMode;
    u8 screenSettings; // SETINI
    u8 mosaicEnable;
    u8 mosaicSize;
};

// Indexed by line. A line that is not captured keeps what an earlier frame left.
extern std::array<DeferredLineState, 256> deferredLines;

} // namespace tavro
