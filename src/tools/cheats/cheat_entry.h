// A cheat forces one byte of the machine to a value.
#pragma once

#include "base/types.h"

#include <string>

namespace tavro {

struct CheatEntry {
    // A bus address is written again in every frame; the ROM image and SRAM are patched once, by offset.
    enum class Target { bus, romImage, sram };

    static constexpr std::size_t longestDescription = 18;

    Target target = Target::bus;
    u32 address = 0; // 24 bits
    u8 value = 0;
    u8 saved = 0; // what was there before
    bool disabled = false;
    // In every frame it gets the byte at the next entry's address, and neither of the two writes its own value.
    bool copyHead = false;
    std::string description = {};

    [[nodiscard]] u8 bank() const { return static_cast<u8>(address >> 16); }
    [[nodiscard]] u16 addressInBank() const { return static_cast<u16>(address); }

    bool operator==(const CheatEntry&) const = default;
};

} // namespace tavro
