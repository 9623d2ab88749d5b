/*
 * Turns the divisor that a program writes into a repeating alarm, which raises IRQ 0 and sets
 * itself again. The count of ticks advances in the BIOS interrupt handler, not in the alarm. Each
 * alarm also compares that count with the system clock and corrects it if it has strayed too far.
 */
#include "platform/timer.h"

#include "base/little_endian.h"
#include "platform/clock.h"
#include "platform/interrupts.h"
#include "platform/ports.h"

#include <cstdlib>
#include <optional>

namespace tavro::platform {

namespace {

constexpr u32 fullCount = 0x10000;

u32 divisor = fullCount;
std::optional<u8> divisorLowByte;
u32 biosTicks = 0;

void tick();
Alarm alarm(tick);

void restart() { alarm.set(now() + Duration(std::chrono::seconds(divisor)) / timerInputHz); }

// The product needs 64 bits: one hour after midnight it is already past 32, and gives 65543 ticks.
u32 ticksSinceMidnight() { return static_cast<u32>(u64{timerInputHz} * getSystemDate().secondOfDay / fullCount); }

// Ticks are lost while the process is stopped or the computer sleeps, and the time of day must not lose them.
void keepTimeOfDay() {
    constexpr i64 toleratedTicks = 55; // three seconds
    // Both counts are widened to signed 64 bits, since an unsigned difference would wrap when
    // biosTicks is ahead.
    if (const u32 ticks = ticksSinceMidnight(); std::abs(i64{ticks} - biosTicks) > toleratedTicks)
        biosTicks = ticks;
}

void tick() {
    keepTimeOfDay();
    raiseIrq(0);
    restart();
}

} // namespace

u32 biosTickCount() { return biosTicks; }

void startTimer() {
    biosTicks = ticksSinceMidnight();
    restart();
}

void writeTimer(u16 port, u8 value) {
    if (port != timerDataPort) {
        divisorLowByte.reset();
    } else if (!divisorLowByte) {
        divisorLowByte = value;
    } else {
        // The low byte comes first: 0x9B, then 0x2E make 11931, or about 100 ticks a second. A
        // count of 0 stands for 65536.
        const u16 count = makeWord(*divisorLowByte, value);
        divisor = count ? count : fullCount;
        divisorLowByte.reset();
        restart();
    }
}

void biosTimerInterrupt() {
    biosTicks = (biosTicks + 1) % biosTicksPerDay;
    writePort(masterCommandPort, endOfInterrupt);
}

void resetTimer() {
    // The alarm already set keeps its time; the full count applies from the next restart.
    divisor = fullCount;
    divisorLowByte.reset();
}

} // namespace tavro::platform
