// The one clock, and every way of waiting for it.
//
// Interrupts are delivered on the program's thread, and only inside poll() and the waits below, so nothing ever
// has to disable them. Those calls also throw Quit, once, when the user has asked the program to end: no loop
// tests for that, and the top-level loop leaves through the ordinary exit.
#pragma once

#include "base/types.h"

#include <chrono>

namespace tavro::platform {

using Duration = std::chrono::nanoseconds;

// The window was closed, or SIGINT, SIGTERM or SIGHUP arrived.
struct Quit {};

// Time since the start, as of the last poll or wait.
[[nodiscard]] Duration now();

// Delivers the input and interrupts that are due, without waiting.
void poll();

// For a loop that polls but never waits: lets a virtual clock move on by about the time that its work took.
void countWork(Duration span);

// Sleeps until something may have happened, and delivers it: `while (!done()) idle();`.
void idle();

void sleepFor(Duration span);

// A delay counted in changes of the memory-refresh bit, about 15 microseconds each.
void waitRefreshToggles(unsigned count);

// A whole picture is in screen memory: shows it, and polls. A program that has not waited since its last picture
// is held to `picturesPerSecond`.
void showPicture(int picturesPerSecond);

// Safe in a signal handler.
void requestQuit();

// As at power-on, but for the time, which goes on from where it was whatever the host: no alarm set, no quit asked
// for, and the timer started again at the next poll. For tests, which start the PC again each.
void restartClock();
[[nodiscard]] bool quitRequested();

// Another host has taken over (useHost): now() goes on from where it was, whatever that host's own time.
void carryClockOver();

// A device's next event. While `ring` runs, now() is the time that was asked for, so a periodic device sets
// `now() + period` and never drifts. An alarm must outlive its setting: make it static.
class Alarm {
public:
    constexpr explicit Alarm(void (*ring)()) : ring(ring) {}
    void set(Duration time);
    void cancel();

    void (*const ring)();
    Duration due{};
    Alarm* next = nullptr;
};

struct SystemDate {
    int year, month, day;
    int secondOfDay;
};

[[nodiscard]] SystemDate getSystemDate();

} // namespace tavro::platform
