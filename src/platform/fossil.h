// The FOSSIL serial driver. It runs its lines at 19200 bit/s, with 8 data bits, no parity and 1 stop bit.
// Ports count from 0; one that is not initialised sends and receives nothing.
#pragma once

#include "platform/serial_line.h"

#include <optional>

namespace tavro::platform {

// Raises DTR. False when no driver answers, as for a port with nothing plugged in.
[[nodiscard]] bool fossilInitialise(int port);
// Lowers DTR.
void fossilDeinitialise(int port);

// False when there is no room yet.
[[nodiscard]] bool fossilTransmit(int port, u8 byte);
[[nodiscard]] std::optional<u8> fossilReceive(int port);

// ModemStatus bits.
[[nodiscard]] u8 fossilStatus(int port);

} // namespace tavro::platform
