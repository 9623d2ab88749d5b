/*
 * Derives the program's time from the host's and delivers alarms, input and interrupts as it
 * advances. poll() does the delivery; the waits sleep through nap(), which polls after each sleep.
 * A poll from inside a handler only updates the time, so deliveries do not nest.
 */
#include "platform/clock.h"

#include "platform/host.h"
#include "platform/input.h"
#include "platform/interrupts.h"
#include "platform/timer.h"

#include <algorithm>
#include <csignal>

namespace tavro::platform {

namespace {

using namespace std::chrono_literals;

// After a longer absence (the process was stopped, the disk was slow) the devices do not try to catch up.
constexpr Duration longestAbsence = 250ms;
constexpr Duration longestSleep = 20ms;
constexpr Duration repaintPeriod = 40ms;

struct Clock {
    bool started = false;
    bool delivering = false;
    Duration time{};
    // Host time that the clock leaves out: subtracted when the host's time is read, added back
    // when the host is asked to sleep.
    Duration lostTime{};
    Alarm* alarms = nullptr; // soonest first
    Duration lastPaint{};
    Duration nextPicture{};
    bool waitedSincePicture = false;
    bool quitThrown = false;
};

Clock clock;
volatile std::sig_atomic_t quitFlag = 0;

void ringAlarmsUntil(Duration time) {
    while (clock.alarms && clock.alarms->due <= time) {
        Alarm& alarm = *clock.alarms;
        // Unlinked before it rings, so that the handler can set the same alarm again.
        clock.alarms = alarm.next;
        clock.time = std::max(clock.time, alarm.due);
        alarm.ring();
        deliverInterrupts();
    }
    clock.time = time;
}

void paint() {
    clock.lastPaint = clock.time;
    host().paint();
}

void nap(Duration limit) {
    if (clock.alarms)
        limit = std::min(limit, clock.alarms->due);
    // The limit is cut to 20 ms from now before lostTime is added; idle() passes the largest
    // Duration, which would overflow otherwise.
    host().sleepUntil(std::min(limit, clock.time + longestSleep) + clock.lostTime);
    poll();
}

void sleepUntil(Duration time) {
    while (clock.time < time)
        nap(time);
}

} // namespace

// Cancelling first keeps an alarm from being linked twice. Alarms due at the same time ring in the
// order they were set.
void Alarm::set(Duration time) {
    cancel();
    due = time;
    Alarm** link = &clock.alarms;
    while (*link && (*link)->due <= due)
        link = &(*link)->next;
    next = *link;
    *link = this;
}

void Alarm::cancel() {
    for (Alarm** link = &clock.alarms; *link; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            return;
        }
    }
}

Duration now() { return clock.time; }

void poll() {
    Duration time = host().time() - clock.lostTime;
    if (clock.delivering) { // a handler's own short delay
        clock.time = time;
        return;
    }
    if (!clock.started) {
        clock.started = true;
        startTimer();
    }
    if (const Duration absence = time - clock.time; absence > longestAbsence) {
        // With the clock at 5000 ms and a reading of 6000, lostTime grows by 980 and the clock
        // moves to 5020.
        clock.lostTime += absence - longestSleep;
        time = clock.time + longestSleep;
    }

    clock.delivering = true;
    ringAlarmsUntil(time);
    host().gatherInput();
    deliverInput();
    deliverInterrupts();
    clock.delivering = false;

    if (clock.time - clock.lastPaint >= repaintPeriod)
        paint();
    // Thrown after `delivering` is cleared, so that later polls still deliver.
    if (quitFlag && !clock.quitThrown) {
        clock.quitThrown = true;
        throw Quit{};
    }
}

void countWork(Duration span) { host().countWork(span); }

void idle() {
    clock.waitedSincePicture = true;
    nap(Duration::max());
}

void sleepFor(Duration span) {
    clock.waitedSincePicture = true;
    poll();
    sleepUntil(clock.time + span);
}

void waitRefreshToggles(unsigned count) { sleepFor(count * 15085ns); }

// At 50 pictures a second the period is 20 ms. Without a wait, a last target of 100 ms gives 120
// at time 105, so it sleeps. At time 200 it gives 180, which has passed, so a late program does
// not build up a debt of pictures.
void showPicture(int picturesPerSecond) {
    const Duration period = Duration(1s) / picturesPerSecond;
    paint();
    poll();
    // After a wait the next picture is free too, so that a game which fell behind its timer can catch up.
    clock.nextPicture =
        clock.waitedSincePicture ? clock.time - period : std::max(clock.nextPicture + period, clock.time - period);
    sleepUntil(clock.nextPicture);
    clock.waitedSincePicture = false;
}

void requestQuit() { quitFlag = 1; }

bool quitRequested() { return quitFlag != 0; }

SystemDate getSystemDate() { return host().date(); }

void carryClockOver() { clock.lostTime = host().time() - clock.time; }

void restartClock() {
    // As at time 0, the last picture was shown just now.
    clock = {.time = clock.time, .lostTime = host().time() - clock.time, .nextPicture = clock.time};
    quitFlag = 0;
}

} // namespace tavro::platform
