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
inline u32 soundCpuStepRatio = 110;

// The credit, kept as the main CPU's instructions until the one that finds less than its own credit left, and what
// that one finds. Between two sound instructions the loop then only counts down.
struct SoundCredit {
    u32 instructionsUntilDue = 1; // at least 1
    u8 leftWhenDue = 0;           // less than soundCreditPerInstruction
};

inline SoundCredit soundCredit;

// The credit as one count, as a state file holds it.
[[nodiscard]] inline u32 soundCpuStepCounter() {
    return soundCredit.leftWhenDue + soundCreditPerInstruction * (soundCredit.instructionsUntilDue - 1);
}

inline void setSoundCpuStepCounter(u32 counter) {
    soundCredit = {counter / soundCreditPerInstruction + 1, static_cast<u8>(counter % soundCreditPerInstruction)};
}

// An instruction's credit as one count would spend it: true when the sound CPU is due.
[[nodiscard]] inline bool spendCreditOneByOne() {
    u32 counter = soundCpuStepCounter();
    const bool due = __builtin_sub_overflow(counter, soundCreditPerInstruction, &counter);
    setSoundCpuStepCounter(due ? counter + soundCpuStepRatio : counter);
    return due;
}

// The same by the countdown.
[[nodiscard]] inline bool spendCredit() {
    if (--soundCredit.instructionsUntilDue != 0) [[likely]]
        return false;
    setSoundCpuStepCounter(u32{soundCredit.leftWhenDue} - soundCreditPerInstruction + soundCpuStepRatio);
    return true;
}

[[nodiscard]] inline bool soundInterleaved() { return schedulerFlags & SchedulerFlag::soundInterleaved; }
[[nodiscard]] inline bool soundCpuParked() { return soundCpuStepCounter() >= 1 << 24; }

// A sound CPU that only polls its timers costs nothing until it is woken.
inline void parkSoundCpu() {
    setSoundCpuStepCounter(0xFFFFFFFF);
    schedulerFlags &= ~SchedulerFlag::soundInterleaved;
}

// Does nothing unless it is parked.
inline void wakeSoundCpu() {
    if (!soundCpuParked())
        return;
    setSoundCpuStepCounter(0);
    schedulerFlags |= SchedulerFlag::soundInterleaved;
}

} // namespace tavro
