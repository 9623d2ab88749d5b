// Where the UART's interrupt and the IPX transport queue the peer's bytes. Both hold back what does not fit.
#pragma once

#include "base/ring_buffer.h"
#include "base/types.h"

namespace tavro::link {

inline RingBuffer<u8, 2048> linkReceiveRing;

} // namespace tavro::link
