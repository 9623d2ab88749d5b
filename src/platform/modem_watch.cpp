/*
 * Follows the bytes in both directions. The first one sent, other than a carriage return, settles
 * what is at the other end for good.
 */
#include "platform/modem_watch.h"

#include "base/text.h"

namespace tavro::platform {

namespace {

// With its line ends, which no chat line can hold.
constexpr std::string_view noCarrier = "\r\nNO CARRIER\r";

} // namespace

void ModemWatch::sent(u8 byte) {
    state.ring = false;
    if (otherEnd != OtherEnd::unknown || byte == '\r')
        return;
    otherEnd = toUpper(static_cast<char>(byte)) == 'A' ? OtherEnd::modem : OtherEnd::cable;
    // Bytes received earlier had counted as a cable's carrier.
    if (otherEnd == OtherEnd::modem)
        state.carrier = false;
}

void ModemWatch::received(u8 byte) {
    latest += static_cast<char>(byte);
    // Keeps the last 13 bytes, exactly the length of noCarrier, so that equality is enough to find
    // it.
    if (latest.size() > noCarrier.size())
        latest.erase(0, 1);

    if (otherEnd != OtherEnd::modem)
        state.carrier = true;
    else if (state.carrier)
        state.carrier = latest != noCarrier;
    else if (latest.ends_with("CONNECT"))
        state.carrier = true;
    else if (latest.ends_with("RING"))
        state.ring = true;
}

} // namespace tavro::platform
