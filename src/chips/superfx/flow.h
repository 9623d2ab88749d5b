// The instructions that steer: prefixes, moves, branches, jumps and STOP.
//
// A prefix leaves no mark for later instructions to test. It runs the next instruction itself, through a table of
// its choice, and then undoes its selection. A branch runs its delay slot in the same way.
#pragma once

#include "chips/superfx/interpreter.h"
#include "chips/superfx/pipeline.h"

#include <utility>

namespace tavro::superfx {

enum class Table {
    topLevel,
    step,      // after a prefix, or in a delay slot
    with,      // after WITH: TO and FROM are moves
    r15Source, // after FROM R15 or WITH R15: prefixes keep R15 up to date
};

// By ALT mode times 256, plus the opcode.
using SuperFxHandlerTable = std::array<Handler, 1024>;
extern const std::array<SuperFxHandlerTable, 4> handlerTables;

[[nodiscard]] inline Pipeline dispatch(Table table, Pipeline pipe) {
    return handlerTables[static_cast<std::size_t>(table)][slice.altRow + pipe.opcode](pipe);
}

// Runs the fetched opcode on behalf of an instruction of table `from`. A chain longer than any program has use for
// is cut: its prefixes are undone, and the opcode runs at the top level.
template <Table from, Table through = from == Table::topLevel ? Table::step : from>
Pipeline runNext(Pipeline pipe) {
    constexpr int deepestNesting = 16;
    if constexpr (from == Table::topLevel) {
        return dispatch(through, pipe);
    } else {
        if (++slice.nesting < deepestNesting)
            pipe = dispatch(through, pipe);
        --slice.nesting;
        return pipe;
    }
}

// ---- Prefixes and moves

// Instructions write registers with the upper half clear, so this mark shows that none has written R15.
constexpr u32 r15Unwritten = 0x10000;

inline void showR15(const Pipeline& pipe) { fx.r[15] = static_cast<u32>(pipe.pc) | r15Unwritten; }

template <unsigned n>
void releaseDestination(Pipeline& pipe) {
    slice.dreg = &fx.r[0];
    if (n == 14)
        refreshRomBytePointer();
    if (n == 15 && !(fx.r[15] & r15Unwritten))
        pipe.pc = fx.r[15];
}

template <unsigned n>
Pipeline move(Pipeline pipe) {
    pipe.fetch();
    writeRegister<n>(pipe, source());
    return pipe;
}

template <unsigned n>
Pipeline moveWithFlags(Pipeline pipe) {
    const u16 value = readRegister<n>(pipe);
    pipe.fetch();
    setResult(value);
    fx.overflow = (value & 0x80) != 0;
    return pipe;
}

template <unsigned n, Table table>
Pipeline to(Pipeline pipe) {
    if (table == Table::r15Source && fx.bFlag)
        return move<n>(pipe);
    pipe.fetch();
    slice.dreg = &fx.r[n];
    if (n == 15 || table == Table::r15Source)
        showR15(pipe);
    pipe = runNext<table>(pipe);
    releaseDestination<n>(pipe);
    return pipe;
}

template <unsigned n, Table table>
Pipeline from(Pipeline pipe) {
    if (table == Table::r15Source && fx.bFlag)
        return moveWithFlags<n>(pipe);
    pipe.fetch();
    slice.sreg = &fx.r[n];
    if (n == 15)
        showR15(pipe);
    pipe = runNext<table, (n == 15 ? Table::r15Source : Table::step)>(pipe);
    slice.sreg = &fx.r[0];
    return pipe;
}

template <unsigned n, Table table>
Pipeline with(Pipeline pipe) {
    pipe.fetch();
    slice.sreg = slice.dreg = &fx.r[n];
    fx.bFlag = true;
    if (n == 15)
        showR15(pipe);
    pipe = runNext<table, (n == 15 ? Table::r15Source : Table::with)>(pipe);
    fx.bFlag = false;
    slice.sreg = &fx.r[0];
    releaseDestination<n>(pipe);
    return pipe;
}

template <unsigned mode, Table table>
Pipeline alt(Pipeline pipe) {
    pipe.fetch();
    fx.bFlag = false;
    slice.altRow |= mode << 8;
    if (table == Table::r15Source)
        showR15(pipe);
    pipe = runNext<table>(pipe);
    slice.altRow = 0;
    return pipe;
}

// ---- Branches and jumps

[[nodiscard]] inline i32 superFxInstructionCountdown() { return slice.left + slice.countdownBias; }

// Makes the running instruction the last.
inline void leaveSuperFxSlice() { slice.unspent = std::exchange(slice.left, 1) - 1; }

// After BRA the branches come in pairs: the even opcode is taken when its flag is clear, the odd one when it is set.
template <unsigned opcode>
[[nodiscard]] bool branchTaken() {
    const bool flags[] = {
        resultNegative() != fx.overflow, // BGE, BLT
        resultZero(),                    // BNE, BEQ
        resultNegative(),                // BPL, BMI
        fx.carry,                        // BCC, BCS
        fx.overflow,                     // BVC, BVS
    };
    if constexpr (opcode == 0x05)
        return true;
    else
        return flags[(opcode - 0x06) / 2] == (opcode % 2 == 1);
}

template <unsigned opcode, Table table>
Pipeline branch(Pipeline pipe) {
    const auto displacement = static_cast<i8>(pipe.takeByte());
    const auto target = static_cast<u16>(pipe.pc + displacement);
    pipe.fetch();
    if (branchTaken<opcode>())
        pipe.pc = target;
    pipe = runNext<table>(pipe);
    if (table == Table::topLevel && superFxInstructionCountdown() <= 0)
        leaveSuperFxSlice();
    return pipe;
}

inline Pipeline loop(Pipeline pipe) {
    pipe.fetch();
    fx.signZero = fx.r[12] = static_cast<u16>(fx.r[12] - 1);
    if (fx.r[12] != 0)
        pipe.pc = fx.r[13];
    return pipe;
}

template <unsigned n>
Pipeline jump(Pipeline pipe) {
    pipe.fetch();
    pipe.pc = fx.r[n];
    return pipe;
}

// There is no cache, only its base for the console to read.
inline void setCacheBase(u16 address) {
    if (const u16 base = address & 0xFFF0; !fx.cbrSetFlag && fx.cbr != base) {
        fx.cbr = base;
        fx.cbrSetFlag = true;
    }
}

template <unsigned n>
Pipeline longJump(Pipeline pipe) {
    pipe.fetch();
    fx.pbr = fx.r[n] & 0x7F;
    slice.programBank = programBankBase();
    pipe.pc = source();
    fx.cbrSetFlag = false;
    setCacheBase(source());
    return pipe;
}

template <unsigned distance>
void link(u16 pc) {
    fx.r[11] = static_cast<u16>(pc + distance);
}

inline void nop() {}

// Only the top level can end a slice, so a nested STOP has another run there, one byte further on.
template <bool nested>
Pipeline stop(Pipeline pipe) {
    pipe.fetch();
    fx.sfr &= ~Sfr::go;
    if (!(fx.cfgr & cfgrIrqMask))
        fx.sfr |= Sfr::irq;
    superFxIrqDelayCounter =
        static_cast<i32>(i64{superFxIrqDelayCounter} + superFxInstructionCountdown() - (unlimitedBudget + 1));
    if constexpr (nested) {
        // The second STOP is sure of its turn, and finds the countdown at 0.
        pipe.opcode = 0x00;
        ++slice.left;
        slice.countdownBias = 1 - slice.left;
    } else {
        leaveSuperFxSlice();
    }
    return pipe;
}

} // namespace tavro::superfx
