// LPT1 and LPT2, each with sockets for two of the console's own pads: data bit 0 is their clock and bit 1 their
// latch, and they answer on status bits 6 and 5.
#pragma once

#include "platform/pad_socket.h"

namespace tavro::platform {

inline constexpr std::array<u16, 2> parallelPortAddresses{0x378, 0x278};

inline std::array<std::array<PadSocket, 2>, 2> parallelPortWiring;

u8 readParallelPort(u16 port);
void writeParallelPort(u16 port, u8 value);

} // namespace tavro::platform
