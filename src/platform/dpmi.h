// The DPMI host's memory services. A selector is a span.
#pragma once

#include "base/types.h"

#include <optional>

namespace tavro::platform {

struct ConventionalBlock {
    u32 physicalAddress;
    ByteSpan bytes;
};

// A block of the first megabyte, where the DMA controllers reach. Blocks are never given back, but to a PC started
// again for the next test.
[[nodiscard]] std::optional<ConventionalBlock> allocateConventionalMemory(u32 size);
void freeConventionalMemory();

// All of it, by physical address.
[[nodiscard]] ByteSpan conventionalMemory();

// The card's linear frame buffer, `size` bytes of it.
[[nodiscard]] std::optional<ByteSpan> mapPhysicalAddress(u32 address, u32 size);

// The largest free block, in bytes: 16 MB, unless a test has asked for a smaller PC.
[[nodiscard]] u32 getFreeMemoryInfo();
void setFreeMemory(u32 bytes);

} // namespace tavro::platform
