// The key codes under which the drivers mark the sticks' and pads' buttons.
#pragma once

#include "settings/key_codes.h"

#include <array>

namespace tavro::PadCode {

// Codes of game port 0x201; those of port 0x209 are higher by this much.
inline constexpr u32 secondPortOffset = 0x80;

inline constexpr u32 stickButtons = 0x82;                                // four
inline constexpr std::array<u32, 2> stickDirections{0xCC, 0xE8};         // by stick: Up, Down, Left, Right
inline constexpr std::array<u32, 4> axisButtons{0x86, 0x80, 0x87, 0x81}; // the second stick's directions as buttons

// By bit of the pad's packet, from bit 1.
using Packet = std::array<u32, 14>;

[[nodiscard]] constexpr Packet sidewinder(int pad) {
    Packet codes{0xD4, 0xD5, 0xD7, 0xD6, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0xC8, 0xC9};
    for (u32& code : codes)
        code += 8 * pad;
    return codes;
}

inline constexpr std::array<Packet, 2> gamepadPro{{
    {0xF2, 0xF3, 0xF1, 0xF0, 0xAE, 0xAC, 0xA8, 0xAA, 0xAB, 0xAD, 0xA9, 0xAF, 0xCB, 0xCA},
    {0xF6, 0xF7, 0xF5, 0xF4, 0xB6, 0xB4, 0xB0, 0xB2, 0xB3, 0xB5, 0xB1, 0xB7, 0xD3, 0xD2},
}};

// The first of a parallel-port pad's twelve codes, which follow the console's serial order.
[[nodiscard]] constexpr u32 parallel(int pad) { return 0x180 + 0x10 * pad; }

} // namespace tavro::PadCode
