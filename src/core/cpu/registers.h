// The state of a 65816. The main processor and the SA-1 each have a register block and a run context.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

// The bits of P.
namespace Status {
inline constexpr u8 carry = 0x01;
inline constexpr u8 zero = 0x02;
inline constexpr u8 irqDisable = 0x04;
inline constexpr u8 decimal = 0x08;
inline constexpr u8 narrowIndex = 0x10;
inline constexpr u8 narrowAccumulator = 0x20;
inline constexpr u8 overflow = 0x40;
inline constexpr u8 negative = 0x80;

inline constexpr u8 narrow = narrowIndex | narrowAccumulator;
inline constexpr u8 lazy = negative | overflow | zero | carry;
} // namespace Status

// N, V, Z and C as the last instructions left them. They become bits only when P is pushed, shown or saved.
struct LazyFlags {
    // Lets N be set together with Z.
    static constexpr u32 separateNegative = 0x10000;

    u32 nz = 1; // the last result, with its sign in bit 15
    bool overflow = false;
    bool carry = false;

    [[nodiscard]] bool zero() const { return static_cast<u16>(nz) == 0; }
    [[nodiscard]] bool negative() const { return nz & (separateNegative | 0x8000); }

    void setResult(u8 result) { nz = result << 8; }
    void setResult(u16 result) { nz = result; }
    void setNegativeAndZero(bool negative, bool zero) { nz = (negative ? separateNegative : 0) | !zero; }

    // `status` with its four lazy bits brought up to date.
    [[nodiscard]] u8 pack(u8 status) const {
        return (status & ~Status::lazy) | negative() * Status::negative | overflow * Status::overflow |
               zero() * Status::zero | carry * Status::carry;
    }

    void unpack(u8 status) {
        setNegativeAndZero(status & Status::negative, status & Status::zero);
        overflow = status & Status::overflow;
        carry = status & Status::carry;
    }
};

struct CpuRegisterBlock {
    u16 a = 0;
    u16 x = 0;
    u16 y = 0;
    u16 s = 0;
    u16 d = 0;
    u8 db = 0;
    u8 pb = 0;
    LazyFlags lazyFlags;

    // Each processor has its own E, and the stack's wrap that goes with it.
    bool emulation = true;
    u16 stackWrapMask = 0x01FF;
    u16 stackWrapBase = 0x0100;

    void setEmulationMode(bool value) {
        emulation = value;
        stackWrapMask = value ? 0x01FF : 0xFFFF;
        stackWrapBase = value ? 0x0100 : 0x0000;
    }
};

// A handler is given the place of its opcode, and moves the PC on itself.
using OpcodeHandler = void (*)(const u8* code);
using OpcodeTable = std::array<OpcodeHandler, 256>;

struct DirectPageAccessors;

// What a processor keeps at hand while it runs. The PC wraps at 16 bits, which keeps it inside its window.
struct CpuRunContext {
    u8* currentBankBase = nullptr;
    u16 pc = 0;        // between instructions, of the opcode that runs next
    u8 liveStatus = 0; // P, of which only D, I, X and M are current
    const OpcodeTable* currentOpcodeTable = nullptr;
    const DirectPageAccessors* directPageAccessors = nullptr;

    [[nodiscard]] u8* hostPc() const { return currentBankBase + pc; }
};

inline CpuRegisterBlock cpuRegisters;
inline CpuRunContext cpuContext;

// The main processor's run context while emulation is stopped: for save states, the debugger and the next resume.
inline u16 cpuProgramCounter = 0;
inline u8 cpuSavedStatusFlags = 0;
inline u8 cpuSavedCycleCounter = 0;
inline u32 cpuSavedOpcodeTable = 0; // as a state file holds it; nothing resumes from it

// The rest is shared by the main processor and the SA-1.

// Cycle units left to whichever processor is running. It wraps: a borrow is carried into the next slice.
inline u8 lineBudget = 0;

inline u8 interruptBank = 0; // where native interrupts run: $80 while MEMSEL selects fast ROM
inline bool inNmiHandler = false;

enum class WaiState : u8 { running, waiting, interrupted };
inline WaiState waiState = WaiState::running;

// An interrupt condition ends a WAI, whether or not the interrupt is taken.
inline void endWai() {
    if (waiState == WaiState::waiting)
        waiState = WaiState::interrupted;
}

[[nodiscard]] inline bool irqDisabled() { return cpuContext.liveStatus & Status::irqDisable; }

} // namespace tavro
