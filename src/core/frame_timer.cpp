/*
 * Sets the rate of the timer chip and handles its interrupt, which counts ticks for the frame loop
 * and calls the BIOS handler at the BIOS's own rate.
 */
#include "core/frame_timer.h"

#include "base/little_endian.h"
#include "platform/ports.h"
#include "platform/timer.h"

namespace tavro {

using namespace platform;

namespace {

constexpr u32 biosDivisor = 0x10000;
constexpr u32 ntscDivisor = 0x4DAE;
constexpr u32 palDivisor = 0x5D37;

u32 timerDivisor = biosDivisor;
u32 timerChainAccumulator = biosDivisor; // input clocks until the BIOS is due its next tick

} // namespace

void setTimerDivisor(u32 divisor) {
    constexpr u8 channel0SquareWave = 0x36;
    writePort(timerControlPort, channel0SquareWave);
    // For 0x10000 both bytes are 0, which the chip takes as 65536.
    writePort(timerDataPort, lowByte(divisor));
    writePort(timerDataPort, highByte(divisor));
    timerDivisor = divisor;
}

void setEmulationTimerRate(bool palTiming) { setTimerDivisor(palTiming ? palDivisor : ntscDivisor); }

void restoreBiosTimerRate() { setTimerDivisor(biosDivisor); }

void emulationTimerInterrupt() {
    ++frameTimer.timerTickCount;
    ++frameTimer.fpsTickCount;
    // With ntscDivisor (19886) the count goes 65536, 45650, 25764, 5878; the fourth tick finds too
    // little left, adds 65536 and calls the BIOS.
    if (timerChainAccumulator < timerDivisor) {
        timerChainAccumulator += biosDivisor;
        frameTimer.biosTimerHandler();
    }
    timerChainAccumulator -= timerDivisor;
    writePort(masterCommandPort, endOfInterrupt);
}

} // namespace tavro
