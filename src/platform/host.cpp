#include "platform/host.h"

#include <algorithm>

namespace tavro::platform {

namespace {

Host plainHost;
Host* currentHost = &plainHost;

} // namespace

// Looking at the clock takes a moment, so a loop that only polls still sees time pass.
Duration Host::time() { return virtualTime += std::chrono::microseconds(1); }

void Host::sleepUntil(Duration time) { virtualTime = std::max(virtualTime, time); }

// Every run starts at noon of the same day.
SystemDate Host::date() {
    using namespace std::chrono_literals;
    return {2000, 6, 15, static_cast<int>((12h + now()) % 24h / 1s)};
}

Host& host() { return *currentHost; }

void useHost(Host& host) {
    currentHost = &host;
    carryClockOver();
}

} // namespace tavro::platform
