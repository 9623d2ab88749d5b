// The four 16550A UARTs. They interrupt for received data only, and take none from the line while RTS is low.
#pragma once

#include "platform/serial_line.h"

#include <array>

namespace tavro::platform {

constexpr std::array<u16, comPortCount> comPortBases{0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr u32 uartTopSpeed = 115200; // with a divisor of 1

// The most bytes that one interrupt has to take.
constexpr std::size_t uartBurst = 64;

// A port interrupts wherever the user has told the driver that it does.
inline int uartIrqJumper = 3;

// From the base port on.
enum class UartPort : u16 {
    data,            // with the divisor latch: the divisor's low byte
    interruptEnable, // ... and its high byte
    fifoControl,     // read: the interrupt's identification
    lineControl,
    modemControl,
    lineStatus,
    modemStatus,
};

namespace Uart {
constexpr u8 receiveInterrupt = 0x01; // interruptEnable

constexpr u8 fifoOn = 0x01; // fifoControl
constexpr u8 clearFifos = 0x06;
constexpr u8 triggerAt14 = 0xC0;
constexpr u8 nothingPending = 0x01; // ... as it reads
constexpr u8 dataPending = 0x04;
constexpr u8 fifoWorks = 0x40;

constexpr u8 eightBitsNoParity = 0x03; // lineControl
constexpr u8 divisorLatch = 0x80;

constexpr u8 dtr = 0x01; // modemControl
constexpr u8 rts = 0x02;
constexpr u8 out2 = 0x08; // connects the interrupt line

constexpr u8 transmitterEmpty = 0x20; // lineStatus
} // namespace Uart

u8 readUart(u16 port);
void writeUart(u16 port, u8 value);
// Every chip as at power-on, and nothing plugged into its line.
void resetUarts();

} // namespace tavro::platform
