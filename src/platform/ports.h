// The PC's I/O ports. ports.cpp has the table that says which device answers where.
#pragma once

#include "base/types.h"

#include <functional>

namespace tavro::platform {

// A port without a device reads 0xFF and ignores writes.
u8 readPort(u16 port);
void writePort(u16 port, u8 value);

// Tests watch a driver through this.
inline std::function<void(u16 port, u8 value)> portWriteObserver;

} // namespace tavro::platform
