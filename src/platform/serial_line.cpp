/*
 * Carries bytes between an emulated port and a host terminal device, without blocking. DTR drives
 * it: raising it opens and configures the device, lowering it hangs up but keeps the device open.
 * A device that fails while being read is dropped, and is looked for again only when DTR next
 * rises.
 */
#include "platform/serial_line.h"

#include "platform/environment.h"

#include <array>
#include <asm/termbits.h> // the kernel's own terminal settings: only they have 14400 and 28800 bit/s
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>

namespace tavro::platform {

namespace {

Descriptor openDevice(int port) {
    const auto name = getEnvironment(("TAVRO_COM" + std::to_string(port + 1)).c_str());
    Descriptor device(name ? open(name->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1);
    // A name that is unset, cannot be opened or is no terminal ends as an empty Descriptor, which
    // counts as nothing plugged in.
    return isatty(device.get()) ? std::move(device) : Descriptor();
}

bool mayTryAgain(ssize_t result) { return result < 0 && (errno == EAGAIN || errno == EINTR); }

} // namespace

void SerialLine::configure() const {
    if (!pluggedIn())
        return;
    termios2 settings{};
    // All other flags stay zero, so the kernel neither echoes, translates nor gathers lines.
    // BOTHER takes the rate from the two speed fields, while B0 hangs up.
    settings.c_cflag = CS8 | CREAD | CLOCAL | HUPCL | CRTSCTS | (dtr ? BOTHER : B0);
    settings.c_ispeed = settings.c_ospeed = dtr ? speed : 0;
    // With a minimum of 1, an idle line fails with EAGAIN. With 0 it would return 0, which read()
    // takes for a closed line.
    settings.c_cc[VMIN] = 1;
    ioctl(device.get(), TCSETS2, &settings);
}

void SerialLine::setDtr(bool raised) {
    if (raised == std::exchange(dtr, raised))
        return;
    if (raised && !pluggedIn())
        device = openDevice(port);
    configure();
    // Input that arrived before DTR rose belongs to no call of the driver's, so it is discarded.
    if (raised && pluggedIn())
        ioctl(device.get(), TCFLSH, TCIFLUSH);
    watch = {};
}

void SerialLine::setSpeed(u32 bitsPerSecond) {
    // A speed set while DTR is low is kept, and takes effect when DTR rises.
    if (bitsPerSecond != std::exchange(speed, bitsPerSecond))
        configure();
}

std::size_t SerialLine::read(ByteSpan buffer) {
    if (!pluggedIn() || buffer.empty())
        return 0;
    const ssize_t count = ::read(device.get(), buffer.data(), buffer.size());
    if (count <= 0) {
        if (!mayTryAgain(count))
            device = {}; // unplugged, or its other end was closed
        return 0;
    }
    for (const u8 byte : buffer.first(count))
        watch.received(byte);
    return count;
}

bool SerialLine::write(u8 byte) {
    // Only a full or interrupted line makes the caller keep its byte. After any other error the
    // byte counts as sent, so a dead line cannot stall the sender.
    if (pluggedIn() && mayTryAgain(::write(device.get(), &byte, 1)))
        return false;
    watch.sent(byte);
    return true;
}

u8 SerialLine::modemStatus() const {
    if (!pluggedIn())
        return 0;
    ModemLines lines = watch.lines();
    // A pseudo-terminal has no modem wires and fails this call, so what the watch made of the
    // traffic stands.
    if (int wires = 0; ioctl(device.get(), TIOCMGET, &wires) == 0)
        lines = {.ring = (wires & TIOCM_RI) != 0, .carrier = (wires & TIOCM_CD) != 0};
    return (lines.ring ? ModemStatus::ring : 0) | (lines.carrier ? ModemStatus::carrier : 0);
}

SerialLine& serialLine(int port) {
    static std::array<SerialLine, comPortCount> lines{SerialLine(0), SerialLine(1), SerialLine(2), SerialLine(3)};
    return lines.at(port);
}

void unplugSerialLines() {
    for (int port = 0; port < comPortCount; ++port)
        serialLine(port) = SerialLine(port);
}

} // namespace tavro::platform
