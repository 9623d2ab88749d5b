// Channel 0 of the interval timer (ports 0x40 and 0x43, IRQ 0) and the BIOS time of day that it drives.
#pragma once

#include "base/types.h"

namespace tavro::platform {

constexpr u16 timerDataPort = 0x40;
constexpr u16 timerControlPort = 0x43;
constexpr u32 timerInputHz = 1'193'182;
constexpr u32 biosTicksPerDay = 0x1800B0;

// The counter at 0040:006C: ticks of 18.2 Hz since midnight.
[[nodiscard]] u32 biosTickCount();

void startTimer();
// Back to its full count, as at power-on.
void resetTimer();
void writeTimer(u16 port, u8 value);
void biosTimerInterrupt();

} // namespace tavro::platform
