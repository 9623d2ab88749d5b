// The start of a frame: the frame clock, the battery's automatic save, pacing and frame skip, and the emulator's
// own switches.
#pragma once

#include "base/types.h"

namespace tavro {

// Emulated time, for the on-screen display.
struct FrameClock {
    u32 frameCounter = 0;
    u32 secondsCounter = 0;
};

inline FrameClock frameClock;

void beginFrame();

} // namespace tavro
