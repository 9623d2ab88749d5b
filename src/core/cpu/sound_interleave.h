// Paces the sound CPU by the main processor's instructions: each spends some credit, and whenever the credit runs
// out one sound instruction runs and brings more.
#pragma once

#include "base/types.h"

namespace tavro {

namespace SchedulerFlag {
inline constexpr u8 mainCpuRuns = 0x01;      // cleared while the game only waits for its NMI
inline constexpr u8 soundInterleaved = 0x02; // chooses the instruction set, from the next instruction on
} // namespace SchedulerFlag

inline u8 schedulerFlags = SchedulerFlag::mainCpuRuns;

inline constexpr u32 soundCreditPerInstruction = 55;
inline u32 soundCpuStepCounter = 0;
inline u32 soundCpuStepRatio = 110;

[[nodiscard]] inline bool soundInterleaved() { return schedulerFlags & SchedulerFlag::soundInterleaved; }
[[nodiscard]] inline bool soundCpuParked() { return soundCpuStepCounter >= 1 << 24; }

// For a change of set in the middle of the main CPU's slice: the instruction after the one running takes the other.
void changeSetAtNextInstruction();

// A sound CPU that only polls its timers costs nothing until it is woken.
inline void parkSoundCpu() {
    soundCpuStepCounter = 0xFFFFFFFF;
    schedulerFlags &= ~SchedulerFlag::soundInterleaved;
    changeSetAtNextInstruction();
}

// Does nothing unless it is parked.
inline void wakeSoundCpu() {
    if (!soundCpuParked())
        return;
    soundCpuStepCounter = 0;
    schedulerFlags |= SchedulerFlag::soundInterleaved;
    changeSetAtNextInstruction();
}

} // namespace tavro
