// The SPC700's operations on values, each with its effect on the flags.
#pragma once

#include "sound/spc/operands.h"

namespace tavro::spc {

[[nodiscard]] inline bool isSet(u8 flag) { return cpu.soundCpuPsw & flag; }

inline void setFlags(u8 affected, unsigned flags) { cpu.soundCpuPsw = (cpu.soundCpuPsw & ~affected) | flags; }
inline void setCarry(bool carry) { setFlags(Psw::carry, carry); }

// N and Z are kept as one word, which an instruction sets in either of two forms that mean the same and differ only
// in a state file: the result itself, or just its sign. Only a popped or a loaded status sets both flags.
inline u8 noteResult(u8 result) { return cpu.soundCpuNzFlags = result; }

inline constexpr auto signOfByte = [] {
    std::array<u8, 256> signs{};
    for (unsigned value = 1; value < signs.size(); ++value)
        signs[value] = value & 0x80 ? 0x80 : 1;
    return signs;
}();

template <class T>
T noteSign(T result) {
    if constexpr (sizeof result == 1)
        cpu.soundCpuNzFlags = signOfByte[result];
    else
        cpu.soundCpuNzFlags = signOfByte[highByte(result) | (result != 0)];
    return result;
}

// A subtraction is the addition of the complement, so C and H come out as "no borrow".
template <class T>
T add(T left, T right, bool carry) {
    constexpr unsigned topByte = 8 * (sizeof(T) - 1);
    const unsigned sum = left + right + carry;
    const unsigned carries = (left ^ right ^ sum) >> topByte;
    const unsigned overflows = ((left ^ sum) & (right ^ sum)) >> topByte;
    setFlags(Psw::carry | Psw::halfCarry | Psw::overflow,
             carries >> 8 | (carries >> 1 & Psw::halfCarry) | (overflows >> 1 & Psw::overflow));
    return noteSign(static_cast<T>(sum));
}

template <class T>
void compare(T left, T right) {
    setCarry(left >= right);
    noteSign(static_cast<T>(left - right));
}

inline u8 logicalOr(u8 left, u8 right) { return noteResult(left | right); }
inline u8 logicalAnd(u8 left, u8 right) { return noteResult(left & right); }
inline u8 exclusiveOr(u8 left, u8 right) { return noteResult(left ^ right); }
inline u8 addWithCarry(u8 left, u8 right) { return add(left, right, isSet(Psw::carry)); }
inline u8 subtractWithCarry(u8 left, u8 right) { return addWithCarry(left, ~right); }

inline u8 increment(u8 value) { return noteResult(value + 1); }
inline u8 decrement(u8 value) { return noteResult(value - 1); }
inline u8 swapNibbles(u8 value) { return noteResult(value << 4 | value >> 4); }

inline u8 shiftLeft(u8 value) {
    setCarry(value & 0x80);
    return noteSign<u8>(value << 1);
}

inline u8 shiftRight(u8 value) {
    setCarry(value & 1);
    return noteSign<u8>(value >> 1);
}

inline u8 rotateLeft(u8 value) {
    const u8 result = value << 1 | isSet(Psw::carry);
    setCarry(value & 0x80);
    return noteResult(result);
}

inline u8 rotateRight(u8 value) {
    const u8 result = value >> 1 | isSet(Psw::carry) << 7;
    setCarry(value & 1);
    return noteResult(result);
}

inline u8 adjustAfterAddition(u8 value) {
    const bool high = isSet(Psw::carry) || value > 0x99;
    const bool low = isSet(Psw::halfCarry) || (value & 0xF) > 9;
    setCarry(high);
    return noteSign<u8>(value + (high ? 0x60 : 0) + (low ? 6 : 0));
}

inline u8 adjustAfterSubtraction(u8 value) {
    const bool high = !isSet(Psw::carry) || value > 0x99;
    const bool low = !isSet(Psw::halfCarry) || (value & 0xF) > 9;
    setCarry(!high);
    return noteSign<u8>(value - (high ? 0x60 : 0) - (low ? 6 : 0));
}

template <unsigned bit, bool value>
u8 withBit(u8 byte) {
    return value ? byte | 1 << bit : byte & ~(1 << bit);
}

} // namespace tavro::spc
