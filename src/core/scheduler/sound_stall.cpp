/*
 * Judges each frame at its wrap by the port accesses counted since the last one and by the sound
 * CPU's PC. Thirty stalled frames in a row move the retry level up and request a restart; the new
 * level's ratios reach the scheduler only in the reset that answers it. The test goes quiet once
 * the watched frames are used up.
 */
#include "core/scheduler/sound_stall.h"

#include "core/messages.h"
#include "core/scheduler/scheduler.h"
#include "sound/spc/sound_io.h"

namespace tavro {
namespace {

constexpr u32 watchedFrames = 480;
constexpr u32 stalledFramesToAct = 30;
constexpr u32 busyPollReads = 1500; // in a frame
constexpr int loopReach = 10;       // bytes either side of the sound CPU's PC

struct SoundTiming {
    u32 slowRomRatio, fastRomRatio;
    bool ignoreBootRomSwitch;
};

// By retry level: the usual pace, a faster sound CPU, a slower one.
constexpr SoundTiming soundTimings[] = {{125, 147, false}, {69, 81, true}, {240, 240, false}};
constexpr u8 lastRetryLevel = std::size(soundTimings) - 1;

StallDetector& detector = stallDetector;

void clearPortCounts() { detector.apuPortWriteCount = detector.apuPortReadCount = soundCpuPortWriteCount = 0; }

void selectRetryLevel(u8 level) {
    const SoundTiming& timing = soundTimings[level];
    detector.stallRetryLevel = level;
    detector.stallIgnoreBootRomSwitch = timing.ignoreBootRomSwitch;
    scheduler.soundCpuRatioSlowRom = timing.slowRomRatio;
    scheduler.soundCpuRatioFastRom = timing.fastRomRatio;
}

void reportSoundCpuStall() {
    // Cancels the decrement at the end of `checkSoundCpuStall`, so the watch cannot run out during
    // a lasting stall.
    ++detector.stallWatchFrames;
    if (detector.stallRetryLevel < lastRetryLevel) {
        ++detector.stallRetryLevel;
        detector.stallRestartRequest = true;
    } else {
        // At the last level the next stalled frame makes 30 again, which renews the message
        // without a restart.
        detector.stallFrameCount = stalledFramesToAct - 1;
        showMessage("SPC700 STALL DETECTED.");
    }
}

} // namespace

void resetStallDetector() {
    // Must be read before the assignment below wipes it. A reset that answers no request goes back
    // to level 0.
    const u8 level = detector.stallRestartRequest ? detector.stallRetryLevel : 0;
    detector = {.stallWatchFrames = watchedFrames};
    clearPortCounts();
    selectRetryLevel(level);
}

// No ratio occurs at two levels, so at most one matches; with no match the present level stays.
void inferSoundTiming() {
    for (u8 level = 0; level <= lastRetryLevel; ++level) {
        const SoundTiming& timing = soundTimings[level];
        if (soundCpuStepRatio == timing.slowRomRatio || soundCpuStepRatio == timing.fastRomRatio)
            selectRetryLevel(level);
    }
}

// A stall: the 65816 only polls, while the sound CPU keeps answering from one small loop.
void checkSoundCpuStall(u16 soundCpuPc) {
    if (detector.stallWatchFrames == 0)
        return;
    if (soundCpuPc < detector.stallPcWindowLow || soundCpuPc > detector.stallPcWindowHigh) {
        // The bounds are ints so that they don't wrap: a PC of 5 gives -5 to 15.
        detector.stallPcWindowLow = soundCpuPc - loopReach;
        detector.stallPcWindowHigh = soundCpuPc + loopReach;
        detector.stallFrameCount = 0;
    }

    if (detector.apuPortWriteCount != 0 || soundCpuPortWriteCount == 0 || detector.apuPortReadCount < busyPollReads)
        detector.stallFrameCount = 0;
    else if (++detector.stallFrameCount == stalledFramesToAct)
        reportSoundCpuStall();
    --detector.stallWatchFrames;
    clearPortCounts();
}

} // namespace tavro
