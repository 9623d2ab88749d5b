// What an instruction sees of the running slice.
//
// The chip always holds its next opcode, already fetched. An instruction that moves the program counter therefore
// leaves one more byte to run, its delay slot, whose operands then come from the new place.
#pragma once

#include "chips/superfx/registers.h"

namespace tavro::superfx {

inline constexpr auto& fx = superFxRegisters;

struct Slice {
    const u8* programBank = nullptr;
    u32* sreg = nullptr; // both are R0 unless a prefix chose another
    u32* dreg = nullptr;
    std::size_t altRow = 0; // the ALT mode times 256
    int nesting = 0;

    i32 left = 0;          // instructions until the slice ends
    i32 countdownBias = 0; // `left` plus this is what remains of the budget
    i32 unspent = 0;       // what was left when an instruction ended the slice
};

inline Slice slice;

// Handed from instruction to instruction in two host registers. On entry `pc` is just past the instruction's opcode.
struct Pipeline {
    std::size_t pc;
    std::size_t opcode;

    u8 takeByte() {
        const u8 byte = slice.programBank[pc];
        pc = static_cast<u16>(pc + 1);
        return byte;
    }

    u16 takeWord() {
        const u8 low = takeByte();
        return makeWord(low, takeByte());
    }

    void fetch() { opcode = takeByte(); }
};

using Handler = Pipeline (*)(Pipeline);

[[nodiscard]] inline u16 source() { return static_cast<u16>(*slice.sreg); }
inline void setDestination(u16 value) { *slice.dreg = value; }

inline void setResult(unsigned value) {
    fx.signZero = static_cast<u16>(value);
    setDestination(static_cast<u16>(value));
}

inline void refreshRomBytePointer() { fx.romBytePointer = romBankBase() + fx.r[14]; }

// Before the fetch, R15 reads as the place just past the opcode.
template <unsigned n>
[[nodiscard]] u16 readRegister(const Pipeline& pipe) {
    return static_cast<u16>(n == 15 ? pipe.pc : fx.r[n]);
}

// After the fetch.
template <unsigned n>
void writeRegister(Pipeline& pipe, u16 value) {
    if constexpr (n == 15)
        pipe.pc = value;
    else
        fx.r[n] = value;
    if constexpr (n == 14)
        refreshRomBytePointer();
}

} // namespace tavro::superfx
