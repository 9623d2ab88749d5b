// The machine's clock. Time is counted in cycle units: each line gives the 65816 a budget of them, and everything
// else that is timed happens when the budget runs out.
#pragma once

#include "base/types.h"

namespace tavro {

// The budget of a line, and the part of it that $4212 reports as horizontal blank, for each ROM speed.
struct LineBudgets {
    u8 slowLine;
    u8 fastLine;
    u8 slowHblank;
    u8 fastHblank;
};

// The bits of `schedulerFlags`.
namespace SchedulerFlag {
inline constexpr u8 mainCpuRuns = 0x01;      // clear while the game is known to wait for the NMI
inline constexpr u8 soundInterleaved = 0x02; // clear while the sound CPU is parked, or not emulated
} // namespace SchedulerFlag

// An HTIME write may cut the line in two, so that the timer IRQ comes in the middle of it.
struct MidLineIrq {
    bool pending = false;
    u8 heldBackCycles = 0;
};

inline constexpr u16 ntscTotalLines = 262;
inline constexpr u16 palTotalLines = 314;

// The sound CPU is paced by a credit: an instruction of the 65816 takes this much from it, and whenever it runs out
// an instruction of the sound CPU adds `soundCpuStepRatio`.
inline constexpr u32 soundCreditPerInstruction = 55;
inline constexpr u32 soundCpuParkedCredit = 0xFFFFFFFF;
inline constexpr u32 soundCpuParkedThreshold = 0x1000000;

struct Scheduler {
    u16 currentScanline = 0;
    u16 totalLines = ntscTotalLines; // the number of the frame's last line
    bool palTiming = false;
    bool skipFrameFlag = false; // this frame is not drawn

    u8 schedulerFlags = SchedulerFlag::mainCpuRuns;
    u8 cyclesPerLine = 0;
    u8 hblankCycles = 0;
    LineBudgets scaledBudgets{162, 156, 39, 39};    // the user's; every reset starts from them
    LineBudgets cyclesPerLineTable = scaledBudgets; // the game's
    u8 vblankSavedCycles = 0;
    MidLineIrq midLineIrq;
    u8 hdmaSkipCountdown = 0;

    bool soundRunning = false; // the sound CPU and the DSP are emulated
    u32 soundCpuStepCounter = 0;
    u32 soundCpuStepRatio = 110;
    u32 soundCpuRatioSlowRom = 125;
    u32 soundCpuRatioFastRom = 147;

    [[nodiscard]] bool soundInterleaved() const { return schedulerFlags & SchedulerFlag::soundInterleaved; }
    [[nodiscard]] bool soundCpuParked() const { return soundCpuStepCounter >= soundCpuParkedThreshold; }
    [[nodiscard]] unsigned framesPerSecond() const { return palTiming ? 50 : 60; }
};

inline Scheduler scheduler;

// Scales the line budgets to the user's percentage, 50 to 150. It takes effect at the next reset.
void computeCyclesPerLine(unsigned executePercent);

// Sets `palTiming`, and with it the length of a frame and how long messages stay.
void selectVideoTiming(bool pal);

// Lets the main CPU run, with the sound CPU beside it if that is emulated.
void selectSoundInterleave();

} // namespace tavro
