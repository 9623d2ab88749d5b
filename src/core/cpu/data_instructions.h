// The handlers that move and compute data. `T` is the width that the handler's table stands for.
#pragma once

#include "core/cpu/alu.h"
#include "core/cpu/processor.h"

namespace tavro::cpu {

// The handlers share `r` and `context`. `code` points at the opcode, so operand bytes start at
// code[1], and moving the PC is the handler's own job.
template <class Cpu>
struct DataInstructions {
    using Core = Processor<Cpu>;
    static constexpr CpuRegisterBlock& r = Cpu::registers;
    static constexpr CpuRunContext& context = Cpu::context;

    // Loads, arithmetic, logic and comparisons.
    template <class T, Combine<T> operation, Register reg, class Mode>
    [[gnu::flatten]] static void combine(const u8* code) {
        const T operand = takeOperand<Cpu, Mode>(code).template read<T>();
        // The result is written back every time, so an operation that only compares must return
        // the register value it was given.
        setRegister<Cpu, reg>(operation(r.lazyFlags, static_cast<T>(r.*reg), operand));
    }

    template <class T, Register reg, class Mode>
    [[gnu::flatten]] static void store(const u8* code) {
        takeOperand<Cpu, Mode>(code).write(static_cast<T>(r.*reg));
    }

    template <class T, class Mode>
    [[gnu::flatten]] static void storeZero(const u8* code) {
        takeOperand<Cpu, Mode>(code).write(T{0});
    }

    template <class T, Modify<T> operation, class Mode>
    [[gnu::flatten]] static void modifyMemory(const u8* code) {
        // Located once for both accesses: a second takeOperand() would move the PC twice.
        const auto place = takeOperand<Cpu, Mode>(code);
        place.write(operation(r, place.template read<T>()));
    }

    template <class T, Modify<T> operation, Register reg>
    static void modifyRegister(const u8*) {
        ++context.pc;
        setRegister<Cpu, reg>(operation(r, static_cast<T>(r.*reg)));
    }

    // Transfers

    template <class T, Register destination>
    static void receive(T value) {
        r.lazyFlags.setResult(value);
        setRegister<Cpu, destination>(value);
        // Direct-page operands past low RAM go through accessors chosen for D, so a new D needs a
        // new choice.
        if constexpr (destination == regD)
            Core::selectDirectPageAccessors();
    }

    template <class T, Register source, Register destination>
    static void transfer(const u8*) {
        ++context.pc;
        receive<T, destination>(static_cast<T>(r.*source));
    }

    template <Register source>
    static void transferToStack(const u8*) {
        ++context.pc;
        // In emulation mode the stack stays in page 1: X = $1234 gives S = $0134. No flags change.
        r.s = r.emulation ? makeWord(lowByte(r.*source), 0x01) : r.*source;
    }

    static void exchangeAccumulatorBytes(const u8*) {
        ++context.pc;
        r.a = std::rotl(r.a, 8);
        // The flags follow the new low byte, whatever the accumulator's width: $1234 becomes
        // $3412, judged by $12.
        r.lazyFlags.setResult(lowByte(r.a));
    }

    // One byte each time it runs, so that lines can end and interrupts be taken in the middle of a move.
    template <class Index, int step>
    static void moveBlock(const u8* code) {
        // The destination bank comes first in the code, and DB keeps it after the move.
        r.db = code[1];
        writeBusByte(r.db, r.y, readBusByte(code[2], r.x));
        setRegister<Cpu, regX>(static_cast<Index>(r.x + step));
        setRegister<Cpu, regY>(static_cast<Index>(r.y + step));
        // A holds the count less one, in 16 bits: A = 2 moves three bytes and ends at $FFFF. Until
        // then the PC stays on the opcode, which runs again.
        if (r.a-- == 0)
            context.pc += 3;
    }

    // Stack

    template <class T>
    [[gnu::flatten]] static void push(u16 length, T value) {
        context.pc += length;
        Core::template push<StackPath::data>(value);
    }

    template <class T>
    [[gnu::flatten]] static T pull() {
        ++context.pc;
        return Core::template pull<StackPath::data, T>();
    }

    template <class T, auto reg>
    static void pushRegister(const u8*) {
        push(1, static_cast<T>(r.*reg));
    }

    static void pushStatus(const u8*) { push(1, Core::packedStatus()); }
    static void pushAbsolute(const u8* code) { push(3, load16(code + 1)); }
    static void pushIndirect(const u8* code) { push(2, readPointer<Cpu>(r.d + code[1])); }
    // push() has not moved the PC yet when this is worked out, hence the 3: at $8000 an offset of
    // $0010 pushes $8013.
    static void pushRelative(const u8* code) { push(3, static_cast<u16>(context.pc + 3 + load16(code + 1))); }

    template <class T, Register reg>
    static void pullRegister(const u8*) {
        receive<T, reg>(pull<T>());
    }

    static void pullDataBank(const u8*) {
        r.db = pull<u8>();
        r.lazyFlags.setResult(r.db);
    }
};

} // namespace tavro::cpu
