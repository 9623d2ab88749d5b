// The machine's clock. Time is counted in cycle units: each line gives the 65816 a budget of them, and everything
// else that is timed happens when the budget runs out.
#pragma once

#include "core/cpu/sound_interleave.h"

namespace tavro {

// The budget of a line, and the part of it that $4212 reports as horizontal blank, for each ROM speed.
struct LineBudgets {
    u8 slowLine;
    u8 fastLine;
    u8 slowHblank;
    u8 fastHblank;
};

// An HTIME write may cut the line in two, so that the timer IRQ comes in the middle of it.
struct MidLineIrq {
    bool pending = false;
    u8 heldBackCycles = 0;
};

// An NMI that a register write enables comes before the next instruction: the write holds the budget back, so that
// the next charge ends the slice.
struct LateNmi {
    bool pending = false;
    bool budgetHeld = false; // not by a write from outside a slice: a tool's, or a single step's
    u8 heldBackCycles = 0;
};

// Each cut lengthens the line a little. Without a limit, a loop that writes HTIME would never let it end.
inline constexpr u8 maxSplitsInLine = 16;

inline constexpr u16 ntscTotalLines = 262;
inline constexpr u16 palTotalLines = 314;

struct Scheduler {
    u16 currentScanline = 0;
    u16 totalLines = ntscTotalLines; // the number of the frame's last line
    bool palTiming = false;
    bool skipFrameFlag = false; // this frame is not drawn

    u8 cyclesPerLine = 0;
    u8 hblankCycles = 0;
    LineBudgets scaledBudgets{162, 156, 39, 39};    // the user's; every reset starts from them
    LineBudgets cyclesPerLineTable = scaledBudgets; // the game's
    u8 vblankSavedCycles = 0;
    MidLineIrq midLineIrq;
    LateNmi lateNmi;
    u8 splitsInLine = 0;
    bool vblankReached = false; // in this frame
    u8 hdmaSkipCountdown = 0;
    bool hdmaStepAhead = false; // an IRQ on line 0 has taken line 1's step of HDMA

    bool soundRunning = false; // the sound CPU and the DSP are emulated
    u32 soundCpuRatioSlowRom = 125;
    u32 soundCpuRatioFastRom = 147;

    [[nodiscard]] unsigned framesPerSecond() const { return palTiming ? 50 : 60; }
};

inline Scheduler scheduler;

// Scales the line budgets to the user's percentage, 50 to 150. It takes effect at the next reset.
void computeCyclesPerLine(unsigned executePercent);

// Sets `palTiming`, and with it the length of a frame and how long messages stay.
void selectVideoTiming(bool pal);

// For a register write that raises the NMI line.
void takeNmiAfterThisInstruction();

// Lets the main CPU run, with the sound CPU beside it if that is emulated.
void selectSoundInterleave();

} // namespace tavro
