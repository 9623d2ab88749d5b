// The timer interrupt of a running game: one tick a frame, while the BIOS clock goes on at its own rate.
#pragma once

#include "base/types.h"
#include "platform/interrupts.h"

namespace tavro {

struct FrameTimer {
    u16 timerTickCount = 0; // ticks that no frame has consumed yet
    u8 fpsTickCount = 0;
    platform::InterruptHandler biosTimerHandler = nullptr;
};

inline FrameTimer frameTimer;

// 0x10000 is the BIOS's 18.2 Hz.
void setTimerDivisor(u32 divisor);
void setEmulationTimerRate(bool palTiming);
void restoreBiosTimerRate();
void emulationTimerInterrupt();

} // namespace tavro
