// The two processors' speeds are only roughly in proportion, and some games' start-up handshakes hang on that. For
// the first seconds after a reset the scheduler watches for such a hang, and then tries again with another timing.
#pragma once

#include "base/types.h"

namespace tavro {

struct StallDetector {
    // This frame's accesses of the 65816 to the sound CPU's ports.
    u32 apuPortWriteCount = 0;
    u32 apuPortReadCount = 0;

    u32 stallWatchFrames = 0;
    u32 stallFrameCount = 0;
    int stallPcWindowLow = 0; // where the sound CPU has been lately
    int stallPcWindowHigh = -1;

    u8 stallRetryLevel = 0;
    bool stallRestartRequest = false;      // the run loop was left to reset the machine at the next level
    bool stallIgnoreBootRomSwitch = false; // the sound CPU's $F1 leaves the boot ROM where it is
};

inline StallDetector stallDetector;

// Part of a reset: chooses the sound CPU's timing, answers any `stallRestartRequest` and starts watching.
void resetStallDetector();

// A state does not hold the level that its game had reached, but `soundCpuStepRatio` gives it away once the game has
// chosen a ROM speed. Takes that level's timing.
void inferSoundTiming();

// The test of a frame wrap. It may set `stallRestartRequest`.
void checkSoundCpuStall(u16 soundCpuPc);

} // namespace tavro
