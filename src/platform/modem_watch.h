// A pseudo-terminal has no carrier line and no ring line. This works them out from what passes on it.
//
// If the first thing sent, carriage returns aside, begins an AT command, there is a modem at the other end: "RING"
// rings until the next byte is sent, and the carrier lasts from "CONNECT" to "NO CARRIER". Otherwise the line is a
// cable, with a carrier as soon as the other end has sent anything.
#pragma once

#include "base/types.h"

#include <string>

namespace tavro::platform {

struct ModemLines {
    bool ring = false;
    bool carrier = false;
};

class ModemWatch {
public:
    void sent(u8 byte);
    void received(u8 byte);

    [[nodiscard]] ModemLines lines() const { return state; }

private:
    enum class OtherEnd { unknown, cable, modem };

    OtherEnd otherEnd = OtherEnd::unknown;
    ModemLines state;
    std::string latest; // the last few bytes received
};

} // namespace tavro::platform
