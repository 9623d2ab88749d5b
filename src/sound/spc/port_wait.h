// The boot program greets the main CPU and then goes round `cmp $F4, #$CC; bne` until port 0 shows $CC. Each turn
// sets the same flags and moves the PC the same way, so only the parity of its steps matters. While it waits, the
// run loop counts the steps instead of running them, and takes the one that matters when anything comes to look: the
// main CPU writing a port, a saved state, the end of a frame or of the run.
#pragma once

#include "sound/spc/sound_cpu.h"

namespace tavro {

struct SoundCpuPortWait {
    bool waiting = false;
    bool stepOwed = false; // an odd number of steps has been counted
};

inline SoundCpuPortWait soundCpuPortWait;

[[nodiscard]] inline bool soundCpuAwaitsPort() { return soundCpuPortWait.waiting; }

// For the run loop: a step of a waiting sound CPU is only counted.
inline void stepSoundCpuUnlessWaiting() {
    if (soundCpuPortWait.waiting) [[unlikely]] {
        soundCpuPortWait.stepOwed = !soundCpuPortWait.stepOwed;
        return;
    }
    stepSoundCpu();
}

inline void oweSoundCpuSteps(u32 steps) { soundCpuPortWait.stepOwed ^= steps & 1; }

// Called as the sound CPU reads port 0: starts the wait when it is the boot program's, with its end not yet shown.
// The main CPU counts the steps of a waiting sound CPU in another loop, from its next instruction on.
void noteSoundCpuPortRead();

// Takes the owed step, and lets the sound CPU run again. What it would have done by now is then done, and the main
// CPU goes back to its usual loop at the next instruction.
void endSoundCpuPortWait();

// After a reset or a loaded state, nothing is owed.
inline void forgetSoundCpuPortWait() { soundCpuPortWait = {}; }

} // namespace tavro
