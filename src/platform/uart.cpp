/*
 * Emulates the registers of four UARTs on top of the serial lines. A shared alarm polls the lines
 * of chips whose receive interrupt is enabled, moves bytes into their buffers and raises the IRQ;
 * the driver then empties them through the data port. Outgoing bytes go to the line at once, or
 * wait in the chip until it has room.
 */
#include "platform/uart.h"

#include "base/little_endian.h"
#include "base/ring_buffer.h"
#include "platform/clock.h"
#include "platform/interrupts.h"
#include "platform/services.h"

#include <algorithm>

namespace tavro::platform {

namespace {

// A burst in this time is more than the fastest line carries.
constexpr Duration listeningPeriod = std::chrono::milliseconds(4);

struct Chip {
    u8 interruptEnable = 0;
    u8 lineControl = 0;
    u8 modemControl = 0;
    // 115200 / 12 is 9600 bit/s, the speed at which a SerialLine starts too.
    u16 divisor = 12;
    bool fifoOn = false;
    RingBuffer<u8, uartBurst> received;
    // Holds a byte that the line has not yet taken. While it is set, the line status shows the
    // transmitter as busy.
    std::optional<u8> transmitting;
};

std::array<Chip, comPortCount> chips;

void transmit(int number) {
    std::optional<u8>& byte = chips[number].transmitting;
    if (byte && serialLine(number).write(*byte))
        byte.reset();
}

void receive(int number) {
    Chip& chip = chips[number];
    std::array<u8, uartBurst> burst;
    // Asking for no more than there is room for leaves the rest with the host, so the buffer
    // cannot overflow. With RTS low nothing is asked for, and read() leaves the line alone.
    const std::size_t wanted = chip.modemControl & Uart::rts ? chip.received.room() : 0;
    const std::size_t count = serialLine(number).read(ByteSpan(burst).first(wanted));
    for (const u8 byte : ByteView(burst).first(count))
        chip.received.push(byte);
    // This looks at the buffer, not at count: bytes that the driver left behind raise the
    // interrupt again in the next period.
    if (!chip.received.empty() && (chip.modemControl & Uart::out2))
        raiseIrq(uartIrqJumper);
}

void listen();
Alarm alarm(listen);

void listen() {
    for (int number = 0; number < comPortCount; ++number) {
        // The alarm is set again only while some chip wants interrupts. Once none does, polling
        // stops until interruptEnable is written.
        if (chips[number].interruptEnable & Uart::receiveInterrupt) {
            transmit(number);
            receive(number);
            alarm.set(now() + listeningPeriod);
        }
    }
}

// Clearing the low three bits gives the base: 0x2FD becomes 0x2F8, which is chip 1. The port must
// belong to one of the four chips, as any other gives an index past the end.
int chipAt(u16 port) { return static_cast<int>(std::ranges::find(comPortBases, port & ~7) - comPortBases.begin()); }

u8 identifyInterrupt(const Chip& chip) {
    constexpr u8 fifoEnabled = 0x80;
    // With the FIFO on this reads 0xC4 while data waits and 0xC1 otherwise; with it off, 0x04 and
    // 0x01.
    return (chip.fifoOn ? fifoEnabled | Uart::fifoWorks : 0) |
           (chip.received.empty() ? Uart::nothingPending : Uart::dataPending);
}

} // namespace

void resetUarts() {
    alarm.cancel();
    chips = {};
    unplugSerialLines();
}

u8 readUart(u16 port) {
    const int number = chipAt(port);
    Chip& chip = chips[number];
    switch (static_cast<UartPort>(port & 7)) {
    case UartPort::data: return chip.received.pop().value_or(0);
    case UartPort::interruptEnable: return chip.interruptEnable;
    case UartPort::fifoControl: return identifyInterrupt(chip);
    case UartPort::lineControl: return chip.lineControl;
    case UartPort::modemControl: return chip.modemControl;
    // A driver that polls here before sending also pushes out the waiting byte, even with
    // interrupts off and no alarm running.
    case UartPort::lineStatus: transmit(number); return chip.transmitting ? 0 : Uart::transmitterEmpty;
    case UartPort::modemStatus: return serialLine(number).modemStatus();
    }
    return 0xFF;
}

void writeUart(u16 port, u8 value) {
    const int number = chipAt(port);
    Chip& chip = chips[number];
    const auto which = static_cast<UartPort>(port & 7);
    // With the latch set, the first two registers hold the divisor. The line learns of it at the
    // next write to lineControl, usually the one that clears the latch.
    if ((chip.lineControl & Uart::divisorLatch) && which <= UartPort::interruptEnable)
        return (which == UartPort::data ? setLowByte : setHighByte)(chip.divisor, value);

    switch (which) {
    // A byte still waiting is replaced, so the driver must see transmitterEmpty first.
    case UartPort::data: chip.transmitting = value; return transmit(number);
    case UartPort::interruptEnable: chip.interruptEnable = value; return alarm.set(now() + listeningPeriod);
    case UartPort::fifoControl:
        chip.fifoOn = (value & Uart::fifoOn) && !refused(Service::uartFifo);
        if (value & Uart::clearFifos) {
            chip.received.clear();
            chip.transmitting.reset();
        }
        return;
    case UartPort::lineControl:
        chip.lineControl = value;
        // The lower limit of 1 avoids a division by zero while the divisor is half written. A
        // divisor of 2 gives 57600.
        return serialLine(number).setSpeed(uartTopSpeed / std::max<u16>(chip.divisor, 1));
    case UartPort::modemControl: chip.modemControl = value; return serialLine(number).setDtr(value & Uart::dtr);
    default: return;
    }
}

} // namespace tavro::platform
