// The wall clock, for the hosts that follow it.
#pragma once

#include "platform/clock.h"

#include <ctime>
#include <thread>

namespace tavro::platform {

// Measures from an origin on the steady clock, so changes to the system's date do not disturb it;
// date alone reads the calendar.
class RealTime {
public:
    // Moving the origin back makes time go on from `elapsed`.
    explicit RealTime(Duration elapsed = {}) : origin(std::chrono::steady_clock::now() - elapsed) {}

    [[nodiscard]] Duration time() const { return std::chrono::steady_clock::now() - origin; }
    void sleepUntil(Duration time) const { std::this_thread::sleep_until(origin + time); }

    [[nodiscard]] static SystemDate date() {
        const std::time_t seconds = std::time(nullptr);
        std::tm local{};
        localtime_r(&seconds, &local);
        // The last value is seconds since midnight: 01:02:03 gives 3723.
        return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec};
    }

private:
    std::chrono::steady_clock::time_point origin;
};

} // namespace tavro::platform
