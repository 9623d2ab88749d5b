// What is plugged into COM1 to COM4: the serial device or pseudo-terminal that TAVRO_COM1 to TAVRO_COM4 names, at
// 8 data bits, no parity and 1 stop bit. The UARTs and the FOSSIL driver both work through this. Nothing here waits.
#pragma once

#include "platform/descriptor.h"
#include "platform/modem_watch.h"

namespace tavro::platform {

constexpr int comPortCount = 4;

// The bits of a UART's modem status register, which the FOSSIL driver reports too.
namespace ModemStatus {
constexpr u8 ring = 0x40;
constexpr u8 carrier = 0x80;
} // namespace ModemStatus

class SerialLine {
public:
    explicit SerialLine(int port) : port(port) {}

    // Raising DTR opens the device if need be, and forgets all that came before. Lowering it sets the speed to 0,
    // which is how a terminal says "hang up", real or not.
    void setDtr(bool raised);
    void setSpeed(u32 bitsPerSecond);

    [[nodiscard]] bool pluggedIn() const { return device.isOpen(); }

    // The number of bytes that were waiting.
    [[nodiscard]] std::size_t read(ByteSpan buffer);
    // False when there is no room yet. With nothing plugged in, every byte goes out.
    [[nodiscard]] bool write(u8 byte);

    [[nodiscard]] u8 modemStatus() const;

private:
    void configure() const;

    int port;
    Descriptor device;
    bool dtr = false;
    u32 speed = 9600;
    ModemWatch watch;
};

// Ports count from 0.
[[nodiscard]] SerialLine& serialLine(int port);
// Closes every device, and puts each line back as at start.
void unplugSerialLines();

} // namespace tavro::platform
