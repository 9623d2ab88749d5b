/*
 * Drives the serial port, either through the UART's registers or through a FOSSIL driver, as
 * `serialPortType` says. With a UART, the interrupt queues incoming bytes in `linkReceiveRing` and
 * `serialReceiveByte` takes them out, while RTS holds the peer back when the ring fills up.
 * Sending is polled, byte by byte. `driver` is shared by the interrupt and the main program, and
 * `serialOpen` sets it up before the interrupt is installed.
 */
#include "link/serial.h"

#include "base/little_endian.h"
#include "base/text.h"
#include "link/receive_ring.h"
#include "platform/fossil.h"
#include "platform/interrupts.h"
#include "platform/ports.h"
#include "platform/uart.h"
#include "settings/gui_settings.h"

namespace tavro::link {

namespace {

using namespace platform;

// 9600 to 115200 bit/s
constexpr std::array<u16, 7> baudDivisors{12, 8, 6, 4, 3, 2, 1};

struct SerialDriver {
    bool serialIsOpen = false;
    int port = 0; // COM1 is 0
    int irq = 0;
    InterruptHandler savedVector = nullptr;
    bool heldBack = false; // RTS stays low until the ring has room again
    bool overflowed = false;
} driver;

bool usingFossil() { return serialPortType == SerialPortType::fossil; }

// Some registers share an address. Reading `fifoControl` gives the interrupt identification, not
// what was last written there.
u8 readRegister(UartPort which) { return readPort(comPortBases[driver.port] + static_cast<u16>(which)); }
void writeRegister(UartPort which, u8 value) { writePort(comPortBases[driver.port] + static_cast<u16>(which), value); }

void setBits(UartPort which, u8 bits, bool set) {
    writeRegister(which, set ? readRegister(which) | bits : readRegister(which) & ~bits);
}

void maskIrq(bool masked) {
    // A set bit masks its line. IRQ 10 belongs to the slave, bit 10 % 8 = 2, so `line` is 4; the
    // other bits are written back as they were.
    const u16 serialPicMaskPort = driver.irq < 8 ? masterMaskPort : slaveMaskPort;
    const u8 line = 1 << driver.irq % 8;
    const u8 others = readPort(serialPicMaskPort) & ~line;
    writePort(serialPicMaskPort, masked ? others | line : others);
}

void askForMoreIfRoom() {
    // The margin leaves space for bytes that still arrive after RTS has dropped.
    driver.heldBack = linkReceiveRing.room() < 2 * uartBurst;
    if (!driver.heldBack)
        setBits(UartPort::modemControl, Uart::rts, true);
}

void serialReceiveInterrupt() {
    setBits(UartPort::modemControl, Uart::rts, false);
    // Runs until nothing is pending: on an edge-triggered interrupt line, a cause left over would
    // block the next interrupt. A byte that does not fit is lost, and the flag stays set until
    // `serialReceiveByte` throws for it.
    while (!(readRegister(UartPort::fifoControl) & Uart::nothingPending))
        driver.overflowed |= !linkReceiveRing.push(readRegister(UartPort::data));
    writePort(masterCommandPort, endOfInterrupt);
    // IRQs 8 to 15 come through both controllers, so both need the end of interrupt.
    if (driver.irq >= 8)
        writePort(slaveCommandPort, endOfInterrupt);
    askForMoreIfRoom();
}

void setDivisor(u16 divisor) {
    // While the latch bit is set, these two addresses hold the divisor. It must be cleared again
    // before data can pass.
    setBits(UartPort::lineControl, Uart::divisorLatch, true);
    writeRegister(UartPort::interruptEnable, highByte(divisor));
    writeRegister(UartPort::data, lowByte(divisor));
    setBits(UartPort::lineControl, Uart::divisorLatch, false);
}

SerialPortType switchFifoOn() {
    // An older UART does not report a working FIFO when read back; it then runs without one.
    writeRegister(UartPort::fifoControl, Uart::fifoOn | Uart::clearFifos | Uart::triggerAt14);
    if (readRegister(UartPort::fifoControl) & Uart::fifoWorks)
        return SerialPortType::uart16550;
    writeRegister(UartPort::fifoControl, 0);
    return SerialPortType::uart8250;
}

bool openUart() {
    serialPortType = SerialPortType::uart8250;
    uartIrqJumper = driver.irq;
    writeRegister(UartPort::fifoControl, 0);
    // The handler must be in place before the IRQ is unmasked. On failure the port stays marked as
    // not open, so `serialClose` will not restore a vector that was never saved.
    const std::optional<InterruptHandler> saved = getInterruptVector(vectorOfIrq(driver.irq));
    if (!saved || !setInterruptVector(vectorOfIrq(driver.irq), serialReceiveInterrupt))
        return false;
    driver.savedVector = *saved;

    writeRegister(UartPort::lineControl, Uart::eightBitsNoParity);
    // On a PC, OUT2 connects the UART's interrupt to the bus; without it no byte would be
    // announced.
    writeRegister(UartPort::modemControl, Uart::dtr | Uart::rts | Uart::out2);
    maskIrq(false);
    writeRegister(UartPort::interruptEnable, Uart::receiveInterrupt);
    // An index past the end falls back to the last entry, 115200. Index 2 gives 6, and 115200 / 6
    // = 19200.
    setDivisor(baudDivisors[std::min<std::size_t>(guiSettings.modemSpeedIndex, baudDivisors.size() - 1)]);
    serialPortType = switchFifoOn();
    return true;
}

void closeUart() {
    writeRegister(UartPort::fifoControl, 0);
    // Masked before the old vector returns, so that handler is not called for our bytes.
    maskIrq(true);
    writeRegister(UartPort::interruptEnable, 0);
    writeRegister(UartPort::modemControl, 0);
    (void)setInterruptVector(vectorOfIrq(driver.irq), driver.savedVector);
}

void hangUpUart() {
    constexpr unsigned quarterSecond = 0x4000;
    constexpr u8 noLobbyCommand = 0xFF; // a peer on a cable without a carrier line hangs up on it
    driver.heldBack = false;
    // DTR drops for a quarter of a second, which tells a modem to end the call. The port itself
    // stays open.
    writeRegister(UartPort::modemControl, 0);
    writeRegister(UartPort::data, '\r');
    waitRefreshToggles(quarterSecond);
    // The peer's `applyChoice` finds neither a player nor a save data source in this byte, so its
    // round ends in `Failure::badData`.
    writeRegister(UartPort::data, noLobbyCommand);
    writeRegister(UartPort::modemControl, Uart::dtr | Uart::out2);
}

bool tryToSend(u8 byte) {
    if (usingFossil())
        return fossilTransmit(driver.port, byte);
    const bool ready = readRegister(UartPort::lineStatus) & Uart::transmitterEmpty;
    if (ready)
        writeRegister(UartPort::data, byte);
    return ready;
}

// Both sources are tested with the same `ModemStatus` masks, so their bits must agree.
u8 modemStatus() { return usingFossil() ? fossilStatus(driver.port) : readRegister(UartPort::modemStatus); }

class SerialTransport final : public Transport {
    void sendRecord(ByteView record) override { modemSendString(textOf(record)); }
    std::optional<u8> receiveByte() override { return serialReceiveByte(); }
    bool hasCarrier() override { return serialCarrierDetect(); }
    void hangUp() override { serialHangUp(); }
};

} // namespace

bool serialOpen() {
    // Closing comes first: it needs the old port, IRQ and port type, which are overwritten below.
    // With the interrupt gone, nothing refills the ring after the flush.
    serialClose();
    serialFlushReceive();
    driver = {.port = std::clamp<int>(guiSettings.modemComPort, 1, comPortCount) - 1,
              .irq = std::clamp<int>(guiSettings.modemIrq, 2, 15)};
    if (guiSettings.modemOldDriver)
        serialPortType = SerialPortType::fossil;
    driver.serialIsOpen = guiSettings.modemOldDriver ? fossilInitialise(driver.port) : openUart();
    return driver.serialIsOpen;
}

void serialClose() {
    // Makes a second call, or one after a failed open, do nothing.
    if (!std::exchange(driver.serialIsOpen, false))
        return;
    driver.heldBack = false;
    if (usingFossil())
        fossilDeinitialise(driver.port);
    else
        closeUart();
}

void serialHangUp() {
    // A FOSSIL port is closed altogether and needs `serialOpen` before its next use; a UART stays
    // open.
    if (usingFossil())
        serialClose();
    else if (driver.serialIsOpen)
        hangUpUart();
}

void serialSendByte(u8 byte) {
    // The deadline starts afresh for each byte, so a long string may take longer in total.
    for (const Deadline deadline(Patience::byte); !tryToSend(byte);)
        deadline.wait();
}

void modemSendString(std::string_view text) {
    for (const u8 byte : bytesOf(text))
        serialSendByte(byte);
}

std::optional<u8> serialReceiveByte() {
    if (usingFossil())
        return fossilReceive(driver.port);
    // Reported once, and ahead of the bytes that are still queued.
    if (std::exchange(driver.overflowed, false))
        throw Failure::overflow;
    // Nothing else raises RTS again once the peer is silent. The room is measured before the pop,
    // so this byte's place counts at the next call.
    if (driver.heldBack)
        askForMoreIfRoom();
    return linkReceiveRing.pop();
}

void serialFlushReceive() { linkReceiveRing.clear(); }

bool serialRingIndicator() { return modemStatus() & ModemStatus::ring; }

bool serialCarrierDetect() { return modemStatus() & ModemStatus::carrier; }

Transport& serialTransport() {
    static SerialTransport transport;
    return transport;
}

} // namespace tavro::link
