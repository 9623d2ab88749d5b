#include "core/cpu/polling_turns.h"

#include "base/little_endian.h"
#include "base/shortcuts.h"
#include "chips/sa1/sa1_state.h"
#include "core/bus/bus.h"
#include "core/cpu/cpu.h"
#include "core/cpu/processor.h"
#include "core/memory.h"
#include "sound/spc/port_wait.h"

#include <algorithm>
#include <optional>

namespace tavro {
namespace {

using cpu::cycleTable;

namespace Opcode {
inline constexpr u8 bitAbsolute = 0x2C;
inline constexpr u8 loadAbsolute = 0xAD;
inline constexpr u8 andImmediate = 0x29;
inline constexpr u8 compareImmediate = 0xC9;
inline constexpr u8 bitImmediate = 0x89;
inline constexpr u8 branchAlways = 0x80;
inline constexpr u8 orIndirectIndexed = 0x11;
inline constexpr u8 orIndirect = 0x12;
} // namespace Opcode

// A transfer needs no test of its own. HDMA runs at the line's end, where the 65816 is not dispatching. A general
// DMA that reads $4210-$4212 runs inside the instruction that wrote MDMAEN, and no such instruction can pass for a
// polling read: with the PC past it, its last three bytes would have to be LDA or BIT of the register (which write
// nothing), or a two-byte instruction $10-$12 (BPL, ORA (dp),Y and ORA (dp), which write nothing either), or a long
// address in bank $42, which has no registers; a call or a block move writes before the PC moves on, and would have
// to be a branch or an immediate AND, CMP or BIT itself.
bool mayTakeTurns() {
    return mainCpuDispatching() && !sa1Running && shortcutOn(Shortcut::pollingTurns) &&
           (!soundInterleaved() || soundCpuAwaitsPort());
}

// What the sound CPU's steps in `instructions` more instructions of the 65816 come to. Only a waiting sound CPU
// is due for any: the others are not interleaved.
void spendSoundCreditOf(u32 instructions) {
    if (!soundInterleaved())
        return;
    // Each instruction takes its credit, and one that finds too little left brings a step and the ratio's worth.
    // With a ratio of at least that credit the count never wraps, and the steps are as few as keep it positive.
    const u64 counter = soundCpuStepCounter, ratio = soundCpuStepRatio;
    const u64 spent = u64{instructions} * soundCreditPerInstruction;
    u64 steps = 0;
    if (ratio >= soundCreditPerInstruction) {
        steps = spent > counter ? (spent - counter + ratio - 1) / ratio : 0;
        soundCpuStepCounter = static_cast<u32>(counter + steps * ratio - spent);
    } else {
        for (; instructions > 0; --instructions)
            if (__builtin_sub_overflow(soundCpuStepCounter, soundCreditPerInstruction, &soundCpuStepCounter)) {
                soundCpuStepCounter += soundCpuStepRatio;
                ++steps;
            }
    }
    oweSoundCpuSteps(static_cast<u32>(steps));
}

unsigned takeTurns(u8 turnCost, u32 instructionsPerTurn, unsigned turns, u8 lowestBudget) {
    turns = std::min<unsigned>(turns, (lineBudget - lowestBudget) / turnCost);
    lineBudget -= turns * turnCost;
    spendSoundCreditOf(turns * instructionsPerTurn);
    return turns;
}

// The flags as the instructions of a turn leave them, with the value that it reads.
struct Flags {
    bool negative, overflow, zero, carry;
};

std::optional<bool> branchTaken(u8 opcode, const Flags& flags) {
    if (opcode == Opcode::branchAlways)
        return true;
    if ((opcode & 0x1F) != 0x10)
        return {};
    const bool set = opcode & 0x20;
    switch (opcode >> 6) {
    case 0: return flags.negative == set;
    case 1: return flags.overflow == set;
    case 2: return flags.carry == set;
    default: return flags.zero == set;
    }
}

// The bytes before the PC do not say where the instruction began. Entered at its second byte, LDA $4211 or $4212
// runs as ORA ($42),Y or ORA ($42), which read the register too when the pointer at $42 of the direct page leads to
// it. Where that pointer cannot be read without a side effect, it may.
bool mayBeEnteredAtItsOperand(const u8* read, u16 address) {
    const u8 opcode = read[1];
    if (opcode != Opcode::orIndirectIndexed && opcode != Opcode::orIndirect)
        return false;
    const u32 pointerAddress = static_cast<u16>(cpuRegisters.d + read[2]);
    if (pointerAddress + 1 >= workRamMirrorSize)
        return true;
    const u16 pointer = load16(&workRam[pointerAddress]);
    const u16 reached = opcode == Opcode::orIndirect ? pointer : static_cast<u16>(pointer + cpuRegisters.y);
    return reached == address;
}

} // namespace

unsigned takePollingTurns(u16 address, u8 value, SteadyReads steady) {
    // An 8-bit read through an absolute address, the PC already past it.
    const u16 pc = cpuContext.pc;
    if (!mayTakeTurns() || pc < 3 || !(cpuContext.liveStatus & Status::narrowAccumulator))
        return 0;
    const u8* const read = cpuContext.hostPc() - 3;
    if (mayBeEnteredAtItsOperand(read, address) ||
        (read[0] != Opcode::bitAbsolute && read[0] != Opcode::loadAbsolute) || load16(read + 1) != address)
        return 0;

    const LazyFlags& lazy = cpuRegisters.lazyFlags;
    Flags flags{bool(value & 0x80), lazy.overflow, value == 0, lazy.carry};
    const u8* branch = read + 3;
    u8 turnCost = cycleTable[read[0]];
    u32 instructions = 2;
    if (read[0] == Opcode::bitAbsolute) {
        flags.overflow = value & 0x40;
        flags.zero = (lowByte(cpuRegisters.a) & value) == 0;
    } else if (const u8 operand = read[4]; read[3] == Opcode::andImmediate || read[3] == Opcode::compareImmediate ||
                                           read[3] == Opcode::bitImmediate) {
        if (read[3] == Opcode::andImmediate)
            flags = {bool(value & operand & 0x80), flags.overflow, (value & operand) == 0, flags.carry};
        else if (read[3] == Opcode::compareImmediate)
            flags = {bool(static_cast<u8>(value - operand) & 0x80), flags.overflow, value == operand, value >= operand};
        else
            flags.zero = (value & operand) == 0;
        turnCost += cycleTable[read[3]];
        ++instructions;
        branch += 2;
    }
    // The branch must lead back to the read, and be taken.
    const u16 branchPc = pc + (branch - read - 3);
    if (static_cast<u16>(branchPc + 2 + static_cast<i8>(branch[1])) != pc - 3 || branchPc < pc)
        return 0;
    if (branchTaken(branch[0], flags) != true)
        return 0;
    turnCost += cycleTable[branch[0]];
    return takeTurns(turnCost, instructions, steady.turns, steady.lowestBudget);
}

// Mostly the turn that has just run has used up the line, and no other fits.
void takeIdleTurns(u8 opcode) {
    if (lineBudget >= cycleTable[opcode] && mayTakeTurns())
        static_cast<void>(takeTurns(cycleTable[opcode], 1, ~0u, 0));
}

} // namespace tavro
