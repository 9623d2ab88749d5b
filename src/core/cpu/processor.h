// What a processor's instructions and its interrupt entries share: the stack, jumps and changes of mode.
#pragma once

#include "core/cpu/operands.h"

namespace tavro::cpu {

// Table k serves the mode k = 4 * D + 2 * X + M, so no handler tests a width or the decimal flag.
using OpcodeTableSet = std::array<OpcodeTable, 8>;

constexpr unsigned opcodeTableIndex(u8 status) {
    return 4 * !!(status & Status::decimal) + 2 * !!(status & Status::narrowIndex) +
           !!(status & Status::narrowAccumulator);
}

// The cost of each opcode, which is all the timing there is.
// clang-format off
inline constexpr std::array<u8, 256> cycleTable{
    8, 6, 8, 4, 5, 3, 5, 6, 3, 2, 2, 4, 6, 4, 6, 5,
    2, 5, 5, 7, 5, 4, 6, 6, 2, 4, 2, 2, 6, 4, 7, 5,
    6, 6, 8, 4, 3, 3, 5, 6, 4, 2, 2, 5, 4, 4, 6, 5,
    2, 5, 5, 7, 4, 4, 6, 6, 2, 4, 2, 2, 4, 4, 7, 5,
    7, 6, 2, 4, 7, 3, 5, 6, 3, 2, 2, 3, 3, 4, 6, 5,
    2, 5, 5, 7, 7, 4, 6, 6, 2, 4, 3, 2, 4, 4, 7, 5,
    6, 6, 6, 4, 3, 3, 5, 6, 4, 2, 2, 6, 5, 4, 6, 5,
    2, 5, 5, 7, 4, 4, 6, 6, 2, 4, 4, 2, 6, 4, 7, 5,
    2, 6, 3, 4, 3, 3, 3, 6, 2, 2, 2, 3, 4, 4, 4, 5,
    2, 6, 5, 7, 4, 4, 4, 6, 2, 5, 2, 2, 4, 5, 5, 5,
    2, 6, 2, 4, 3, 3, 3, 6, 2, 2, 2, 4, 4, 4, 4, 5,
    2, 5, 5, 7, 4, 4, 4, 6, 2, 4, 2, 2, 4, 4, 4, 5,
    2, 6, 3, 4, 3, 3, 5, 6, 2, 2, 2, 3, 4, 4, 4, 5,
    2, 5, 5, 7, 6, 4, 6, 6, 2, 4, 3, 3, 6, 4, 7, 5,
    2, 6, 3, 4, 3, 3, 5, 6, 2, 2, 2, 3, 4, 4, 6, 5,
    2, 5, 5, 7, 5, 4, 6, 6, 2, 4, 4, 2, 6, 4, 7, 5,
};
// clang-format on

// Takes an opcode's cost from the budget. True when that borrowed.
[[nodiscard]] inline bool charge(u8 opcode) {
    return __builtin_sub_overflow(lineBudget, cycleTable[opcode], &lineBudget);
}

// Data is pushed and pulled through bank $00. The frames of calls and interrupts take the processor's own path.
enum class StackPath { data, frame };

template <class Cpu>
struct Processor {
    static constexpr CpuRegisterBlock& r = Cpu::registers;
    static constexpr CpuRunContext& context = Cpu::context;

    static void execute(const u8* code) { execute(*code, code); }
    static void execute(u8 opcode, const u8* code) { (*context.currentOpcodeTable)[opcode](code); }

    // Stack

    template <StackPath path>
    static void push(u8 value) {
        const u16 address = r.s;
        r.s = ((address - 1) & r.stackWrapMask) | r.stackWrapBase;
        if constexpr (path == StackPath::frame && !Cpu::isSa1)
            workRam[address] = value;
        else
            InBankZero<Cpu>(address).write(value);
    }

    template <StackPath path>
    static void push(u16 value) {
        push<path>(highByte(value));
        push<path>(lowByte(value));
    }

    template <StackPath path, class T>
    static T pull() {
        if constexpr (isWide<T>) {
            const u8 low = pull<path, u8>();
            return makeWord(low, pull<path, u8>());
        } else {
            r.s = ((r.s + 1) & r.stackWrapMask) | r.stackWrapBase;
            if constexpr (path == StackPath::frame && !Cpu::isSa1)
                return workRam[r.s];
            else
                return InBankZero<Cpu>(r.s).template read<u8>();
        }
    }

    // Jumps

    static void jump(u16 pc) {
        context.pc = pc;
        context.currentBankBase = Cpu::window(r.pb, pc);
    }

    static void jump(u8 bank, u16 pc) {
        r.pb = bank;
        jump(pc);
    }

    // Only some jumps can reach code in the DMA registers.
    static void jumpAnywhere(u16 pc) {
        context.pc = pc;
        context.currentBankBase = Cpu::isSa1 ? Cpu::window(r.pb, pc) : codeWindow(r.pb, pc);
    }

    // Modes

    static u8 packedStatus() { return r.lazyFlags.pack(context.liveStatus); }

    static void setMode(u8 status) {
        context.liveStatus = status;
        context.currentOpcodeTable = Cpu::opcodeSelector[status];
    }

    static void narrowIndexRegistersIfDue() {
        if (context.liveStatus & Status::narrowIndex) {
            r.x = lowByte(r.x);
            r.y = lowByte(r.y);
        }
    }

    static void loadStatus(u8 status, bool emulation) {
        r.lazyFlags.unpack(status);
        setMode(emulation ? status | Status::narrow : status);
        narrowIndexRegistersIfDue();
    }

    static void selectDirectPageAccessors() { context.directPageAccessors = &directPageAccessorsFor(r.d, Cpu::isSa1); }

    // Interrupts

    static void enterHandler(bool emulation, u8 nativeBank, u16 vector) {
        if (!emulation) {
            push<StackPath::frame>(r.pb);
            r.pb = nativeBank;
        }
        push<StackPath::frame>(context.pc);
        push<StackPath::frame>(packedStatus());
        setMode((context.liveStatus & ~Status::decimal) | Status::irqDisable);
        jump(vector);
    }

    static void enterInterrupt(u16 nativeVector, u16 emulationVector) {
        enterHandler(r.emulation, interruptBank, r.emulation ? emulationVector : nativeVector);
    }
};

// The table for every value of P.
using OpcodeTableSelector = std::array<const OpcodeTable*, 256>;

constexpr OpcodeTableSelector makeSelector(const OpcodeTableSet& tables) {
    OpcodeTableSelector selector{};
    for (unsigned status = 0; status < selector.size(); ++status)
        selector[status] = &tables[opcodeTableIndex(status)];
    return selector;
}

} // namespace tavro::cpu
