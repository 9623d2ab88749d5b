// The opcode map, and the loop that runs a slice.
#include "chips/superfx/interpreter.h"

#include "chips/superfx/flow.h"
#include "chips/superfx/operations.h"

#include <utility>

namespace tavro::superfx {

namespace {

// All four candidates are named whatever the mode, so each must be a valid handler even where it
// is not chosen.
template <unsigned mode>
constexpr Handler byMode(Handler alt0, Handler alt1, Handler alt2, Handler alt3) {
    return std::array{alt0, alt1, alt2, alt3}[mode];
}

// The common row: `plain` Rn, `second` Rn, `plain` #n, `second` #n.
template <unsigned mode, unsigned n, void (*plain)(u16), void (*second)(u16)>
constexpr Handler registerOrImmediate = withOperand<(mode & 1 ? second : plain), n, (mode >= 2)>;

// clang-format off
template <unsigned opcode, unsigned mode, Table table>
constexpr Handler handlerOf() {
    constexpr unsigned n = opcode & 15;
    // True in mode 1 alone: in mode 3 loads, stores and jumps take their plain form.
    constexpr bool alt1 = mode == 1;
    // Below the top level an instruction runs inside another one's handler, so STOP cannot simply
    // end the slice there.
    constexpr bool nested = table != Table::topLevel;

    // The order of the tests matters, because each upper bound relies on the lower opcodes having
    // been taken already. Opcode 0x93 fails every test up to 0x90, passes `<= 0x94` and becomes
    // `link<3>` with R15 as operand. Branches not chosen are not instantiated, so a handler sees
    // only the register numbers and modes of its own range.
    if constexpr (opcode == 0x00)      return stop<nested>;
    else if constexpr (opcode == 0x01) return implied<nop>;
    else if constexpr (opcode == 0x02) return withOperand<setCacheBase, 15>;
    else if constexpr (opcode == 0x03) return implied<shiftRight>;
    else if constexpr (opcode == 0x04) return implied<rotateLeft>;
    else if constexpr (opcode <= 0x0F) return branch<opcode, table>;
    else if constexpr (opcode <= 0x1F) return table == Table::with ? move<n> : to<n, table>;
    else if constexpr (opcode <= 0x2F) return with<n, nested ? Table::step : table>;
    else if constexpr (opcode <= 0x3B) return withOperand<alt1 ? storeByte : storeWord, n>;
    else if constexpr (opcode == 0x3C) return loop;
    else if constexpr (opcode <= 0x3F) return alt<opcode - 0x3C, table>;
    else if constexpr (opcode <= 0x4B) return withOperand<alt1 ? loadByte : loadWord, n>;
    else if constexpr (opcode == 0x4C) return byMode<mode>(nested ? plotNested : plotTopLevel, implied<getPixel>,
                                                           plotOpaque16, plotOpaque16);
    else if constexpr (opcode == 0x4D) return implied<swapBytes>;
    else if constexpr (opcode == 0x4E) return implied<alt1 ? setPlotOptions : setColour>;
    else if constexpr (opcode == 0x4F) return implied<bitNot>;
    else if constexpr (opcode <= 0x5F) return registerOrImmediate<mode, n, add, addCarry>;
    else if constexpr (opcode <= 0x6F) return mode == 3 ? withOperand<compare, n>
                                                        : registerOrImmediate<mode, n, subtract, subtractCarry>;
    else if constexpr (opcode == 0x70) return implied<merge>;
    else if constexpr (opcode <= 0x7F) return registerOrImmediate<mode, n, bitAnd, bitClear>;
    else if constexpr (opcode <= 0x8F) return registerOrImmediate<mode, n, multiplySigned, multiplyUnsigned>;
    else if constexpr (opcode == 0x90) return implied<storeBack>;
    else if constexpr (opcode <= 0x94) return withOperand<link<n>, 15>;
    else if constexpr (opcode == 0x95) return implied<signExtend>;
    else if constexpr (opcode == 0x96) return implied<alt1 ? halve : shiftRightSigned>;
    else if constexpr (opcode == 0x97) return implied<rotateRight>;
    else if constexpr (opcode <= 0x9D) return alt1 ? longJump<n> : jump<n>;
    else if constexpr (opcode == 0x9E) return implied<extractByte<0>>;
    else if constexpr (opcode == 0x9F) return implied<multiplyWords<alt1>>;
    else if constexpr (opcode <= 0xAF) return transferAbsolute<n, mode % 3, false>;
    else if constexpr (opcode <= 0xBF) return table == Table::with ? moveWithFlags<n> : from<n, table>;
    else if constexpr (opcode == 0xC0) return implied<extractByte<8>>;
    else if constexpr (opcode <= 0xCF) return registerOrImmediate<mode, n, bitOr, bitXor>;
    else if constexpr (opcode <= 0xDE) return stepRegister<n, +1>;
    else if constexpr (opcode == 0xDF) return byMode<mode>(implied<getColour>, implied<getColour>,
                                                           implied<selectRamBank>, implied<selectRomBank>);
    else if constexpr (opcode <= 0xEE) return stepRegister<n, -1>;
    else if constexpr (opcode == 0xEF) return byMode<mode>(implied<getByte>, implied<getHighByte>,
                                                           implied<getLowByte>, implied<getSignedByte>);
    else                               return transferAbsolute<n, mode % 3, true>;
}
// clang-format on

template <Table table>
constexpr SuperFxHandlerTable buildTable() {
    // The lambda serves to turn the sequence into a pack of slot numbers. Slot 0x13D gives opcode
    // 0x3D in mode 1, which is the sum that `dispatch` forms from `altRow` and the opcode.
    return []<unsigned... slots>(std::integer_sequence<unsigned, slots...>) {
        return SuperFxHandlerTable{handlerOf<slots % 256, slots / 256, table>()...};
    }
    (std::make_integer_sequence<unsigned, 1024>{});
}

// The pointer must lie within `fx.r`; the distance from its start is the register number.
u8 indexOf(const u32* slot) { return static_cast<u8>(slot - fx.r.data()); }

} // namespace

// The order must be that of `Table`, whose values `dispatch` uses as indices.
constinit const std::array<SuperFxHandlerTable, 4> handlerTables{buildTable<Table::topLevel>(),
                                                                 buildTable<Table::step>(), buildTable<Table::with>(),
                                                                 buildTable<Table::r15Source>()};

i32 runSuperFxSlice(i32 budget, i32 allowance) {
    // Fields not named here start at 0, `nesting` and `unspent` among them. The bias makes the
    // countdown start at `budget`: with a budget of 100 and an allowance of 500 it is -400, so the
    // 101st instruction sees 400 - 400 = 0 and, if it is a branch, ends the slice.
    slice = {
        .programBank = programBankBase(),
        .sreg = &fx.r[fx.sregIndex],
        .dreg = &fx.r[fx.dregIndex],
        .altRow = static_cast<std::size_t>(fx.sfr & Sfr::altMode),
        .left = allowance,
        .countdownBias = budget - allowance,
    };
    std::size_t pc = fx.r[15], opcode = fx.pipelineOpcode;
    // An allowance of 0 would be decremented to -1 and miss the end test, hence the minimum of 1.
    do {
        // A prefix runs its instruction before it returns, so one pass covers the whole chain and
        // `left` falls by one for it.
        const Pipeline next = dispatch(Table::topLevel, {pc, opcode});
        pc = next.pc;
        opcode = next.opcode;
    } while (--slice.left != 0);

    // R15 lives in `pc` during the slice. Writing it back also removes the `r15Unwritten` mark
    // that a prefix may have left in the register.
    fx.r[15] = static_cast<u32>(pc);
    fx.pipelineOpcode = static_cast<u8>(opcode);
    // Only the ALT bits are replaced, because STOP changes its own bits in `fx.sfr` directly.
    fx.sfr = static_cast<u16>((fx.sfr & ~Sfr::altMode) | slice.altRow);
    fx.sregIndex = indexOf(slice.sreg);
    fx.dregIndex = indexOf(slice.dreg);
    // `unspent` stays 0 when the allowance runs out. In the example above, the branch finds 400
    // left and sets 399, so the result is 500 - 399 = 101.
    return allowance - slice.unspent;
}

} // namespace tavro::superfx
