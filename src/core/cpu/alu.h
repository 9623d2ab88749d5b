// What the 65816 computes, apart from where the values come from. `T` is the width: u8 or u16.
#pragma once

#include "base/little_endian.h"
#include "core/cpu/registers.h"

#include <type_traits>

namespace tavro::cpu {

// 7 for a byte, 15 for a word.
template <class T>
inline constexpr int topBit = 8 * sizeof(T) - 1;

// The result is cut to the width before the flags see it: as a u8, 0x100 is zero.
template <class T>
T withResultFlags(LazyFlags& flags, unsigned result) {
    flags.setResult(static_cast<T>(result));
    return static_cast<T>(result);
}

// Operations on a register and an operand. Each gives the register's new value.

template <class T>
using Combine = T(LazyFlags& flags, T reg, T operand);

// The old register value is ignored; it is a parameter only to fit Combine.
template <class T>
T load(LazyFlags& flags, T, T operand) {
    return withResultFlags<T>(flags, operand);
}

template <class T>
T bitwiseOr(LazyFlags& flags, T reg, T operand) {
    return withResultFlags<T>(flags, reg | operand);
}

template <class T>
T bitwiseAnd(LazyFlags& flags, T reg, T operand) {
    return withResultFlags<T>(flags, reg & operand);
}

template <class T>
T bitwiseXor(LazyFlags& flags, T reg, T operand) {
    return withResultFlags<T>(flags, reg ^ operand);
}

// Carry means that no borrow was needed. The register comes back unchanged, so a caller may store
// the result as for any Combine. For bytes, 0x10 against 0x20 clears carry and leaves 0xF0 for N
// and Z.
template <class T>
T compare(LazyFlags& flags, T reg, T operand) {
    flags.carry = reg >= operand;
    flags.setResult(static_cast<T>(reg - operand));
    return reg;
}

// N and V are the operand's top two bits, while Z comes from the AND, so they cannot share one
// result. With 0x01 in the register and 0xC0 as operand, all three are set.
template <class T>
T testBits(LazyFlags& flags, T reg, T operand) {
    flags.setNegativeAndZero(operand >> topBit<T>, !(reg & operand));
    flags.overflow = operand >> (topBit<T> - 1) & 1;
    return reg;
}

// Only Z changes: N is read and handed back as it was.
template <class T>
T testForZero(LazyFlags& flags, T reg, T operand) {
    flags.setNegativeAndZero(flags.negative(), !(reg & operand));
    return reg;
}

// A sum overflows when its sign differs from that of both operands: 0x50 + 0x50 gives 0xA0.
template <class T>
bool sumOverflows(T a, T b, unsigned sum) {
    return ((a ^ sum) & (b ^ sum)) >> topBit<T> & 1;
}

template <class T>
T add(LazyFlags& flags, T reg, T operand) {
    // The sum is wider than T, so the carry out is still there as the bit above the top one.
    const unsigned sum = reg + operand + flags.carry;
    flags.carry = sum >> (topBit<T> + 1);
    flags.overflow = sumOverflows(reg, operand, sum);
    return withResultFlags<T>(flags, sum);
}

// Adding the complement plus carry subtracts, with a clear carry as the borrow: 0x05 - 0x03 with
// carry set is 0x05 + 0xFC + 1 = 0x102, which gives 0x02 and carry.
template <class T>
T subtract(LazyFlags& flags, T reg, T operand) {
    return add<T>(flags, reg, ~operand);
}

// V is the real processor's: that of the sum before its top digit is corrected.
inline u8 addDecimalByte(LazyFlags& flags, u8 x, u8 y) {
    // For 0x58 + 0x46 the low digits make 14 and the sum is 0x9E, so both corrections apply: 0x9E
    // + 0x66 leaves 0x04 with carry, for 104.
    const bool digitCarry = (x & 0x0F) + (y & 0x0F) + flags.carry > 9;
    const unsigned sum = x + y + flags.carry;
    flags.overflow = sumOverflows(x, y, (x & 0xF0) + (y & 0xF0) + digitCarry * 0x10);
    flags.carry = sum > 0x99;
    return sum + digitCarry * 0x06 + flags.carry * 0x60;
}

inline u8 subtractDecimalByte(LazyFlags& flags, u8 x, u8 y) {
    // This needs the incoming carry, which subtract() overwrites on the next line. For 0x42 - 0x15
    // with carry set, the difference 0x2D loses 6 and becomes 0x27.
    const bool halfBorrow = (x & 0x0F) < (y & 0x0F) + !flags.carry;
    const u8 difference = subtract(flags, x, y);
    const bool digitBorrow = halfBorrow || (difference & 0x0F) > 9;
    flags.carry = flags.carry && difference <= 0x99;
    return difference - digitBorrow * 0x06 - !flags.carry * 0x60;
}

// Decimal arithmetic goes a byte at a time.
template <class T, Combine<u8> step>
T bytewise(LazyFlags& flags, T reg, T operand) {
    // The low byte goes first, because its carry reaches the high byte through `flags`. N and Z
    // are set again at the end from the whole value.
    unsigned result = step(flags, lowByte(reg), lowByte(operand));
    if constexpr (std::is_same_v<T, u16>)
        result |= step(flags, highByte(reg), highByte(operand)) << 8;
    return withResultFlags<T>(flags, result);
}

// Operations that change a value in place, in a register or in memory.

template <class T>
using Modify = T(CpuRegisterBlock& r, T value);

// Carry and V stay as they were, even when the value wraps.
template <class T, int amount>
T increment(CpuRegisterBlock& r, T value) {
    return withResultFlags<T>(r.lazyFlags, value + amount);
}

template <class T, bool rotate>
T shiftLeft(CpuRegisterBlock& r, T value) {
    // The old carry must be taken before the bit shifted out replaces it.
    const bool incoming = rotate && r.lazyFlags.carry;
    r.lazyFlags.carry = value >> topBit<T>;
    return withResultFlags<T>(r.lazyFlags, value << 1 | incoming);
}

// Rotating the byte 0x01 with carry set gives 0x80 and sets carry again.
template <class T, bool rotate>
T shiftRight(CpuRegisterBlock& r, T value) {
    const bool incoming = rotate && r.lazyFlags.carry;
    r.lazyFlags.carry = value & 1;
    return withResultFlags<T>(r.lazyFlags, value >> 1 | incoming << topBit<T>);
}

// testForZero() returns the accumulator at the width of T, which then serves as the mask; Z tells
// of the value before the change.
template <class T>
T testAndSetBits(CpuRegisterBlock& r, T value) {
    return value | testForZero<T>(r.lazyFlags, r.a, value);
}

template <class T>
T testAndResetBits(CpuRegisterBlock& r, T value) {
    return value & ~testForZero<T>(r.lazyFlags, r.a, value);
}

} // namespace tavro::cpu
