/*
 * Puts a ring buffer per port between the program and its serial line. Received bytes pass through
 * it, while transmitted ones go straight to the line. Until fossilInitialise() has succeeded,
 * nothing is fetched and the status is 0.
 */
#include "platform/fossil.h"

#include "base/ring_buffer.h"
#include "platform/services.h"

namespace tavro::platform {

namespace {

constexpr u32 driverSpeed = 19200;
constexpr std::size_t bufferSize = 1024;

struct Port {
    bool initialised = false;
    RingBuffer<u8, bufferSize> received;
};

std::array<Port, comPortCount> ports;

void fillBuffer(int port) {
    auto& received = ports[port].received;
    std::array<u8, bufferSize> bytes;
    // Asks for no more than fits, so that push() never meets a full buffer.
    const std::size_t count = serialLine(port).read(ByteSpan(bytes).first(received.room()));
    for (const u8 byte : ByteView(bytes).first(count))
        received.push(byte);
}

} // namespace

bool fossilInitialise(int port) {
    if (refused(Service::fossil))
        return false;
    SerialLine& line = serialLine(port);
    line.setSpeed(driverSpeed);
    line.setDtr(true);
    ports[port].initialised = line.pluggedIn();
    // DTR is already up by now, so a failed start has to lower it again.
    if (!ports[port].initialised)
        line.setDtr(false);
    return ports[port].initialised;
}

void fossilDeinitialise(int port) {
    serialLine(port).setDtr(false);
    ports[port] = {};
}

// Without an initialised port the byte is dropped and counts as sent.
bool fossilTransmit(int port, u8 byte) { return !ports.at(port).initialised || serialLine(port).write(byte); }

std::optional<u8> fossilReceive(int port) {
    if (ports.at(port).initialised && ports[port].received.empty())
        fillBuffer(port);
    return ports[port].received.pop();
}

u8 fossilStatus(int port) {
    if (!ports.at(port).initialised)
        return 0;
    fillBuffer(port); // a pseudo-terminal's lines follow from what has arrived
    return serialLine(port).modemStatus();
}

} // namespace tavro::platform
