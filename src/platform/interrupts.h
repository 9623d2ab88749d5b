// The two interrupt controllers (ports 0x20/0x21 and 0xA0/0xA1) and the interrupt vectors.
#pragma once

#include "base/types.h"

#include <optional>

namespace tavro::platform {

using InterruptHandler = void (*)();

constexpr u8 timerVector = 8;
constexpr u8 keyboardVector = 9;
constexpr u16 masterCommandPort = 0x20;
constexpr u16 masterMaskPort = 0x21;
constexpr u16 slaveCommandPort = 0xA0;
constexpr u16 slaveMaskPort = 0xA1;
constexpr u8 endOfInterrupt = 0x20;

[[nodiscard]] constexpr u8 vectorOfIrq(int irq) { return static_cast<u8>(irq < 8 ? irq + 8 : irq + 0x68); }

// Both can be refused. A handler that was read is never null, so it can always be chained to.
[[nodiscard]] std::optional<InterruptHandler> getInterruptVector(u8 vector);
[[nodiscard]] bool setInterruptVector(u8 vector, InterruptHandler handler);

// As at power-on: the BIOS's handlers on every vector, and nothing requested or in service. For tests, which start
// the PC again each.
void resetInterrupts();

// For the devices and the clock. A request stays pending while its line is masked or still in service (no
// end-of-interrupt yet); handlers never nest.
void raiseIrq(int irq);
void deliverInterrupts();
u8 readInterruptController(u16 port);
void writeInterruptController(u16 port, u8 value);

} // namespace tavro::platform
