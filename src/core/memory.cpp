/*
 * Defines the arena's storage, fills its ROM part, and patches single bytes after a range check.
 */
#include "core/memory.h"

#include <algorithm>

namespace tavro {

alignas(4096) u8 arena::bytes[arena::size];

void clearRomBuffer() { std::fill_n(arena::bytes, arena::workRamStart, u8{0xFF}); }

void patchMemory(u8* place, u8 value) {
    // The chip RAM needs no entry, since it lies inside `romBuffer`.
    for (const ByteSpan memory : std::initializer_list<ByteSpan>{romBuffer, workRam, sram, iRam, dmaRegisters})
        if (place >= memory.data() && place < memory.data() + memory.size())
            *place = value;
}

} // namespace tavro
