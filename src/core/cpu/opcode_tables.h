// The opcode map: which handler serves which opcode, for each processor and each of its eight modes.
#pragma once

#include "core/cpu/control_instructions.h"
#include "core/cpu/data_instructions.h"

namespace tavro::cpu {

// `M` is the width of the accumulator and `X` that of the index registers.
template <class Cpu, class M, class X, bool decimal>
class OpcodeMap : Modes<Cpu> {
public:
    OpcodeTable table{};

    // The groups can be mapped in any order as long as no two claim the same opcode; if they did,
    // the later one would silently win.
    constexpr OpcodeMap() {
        mapAccumulatorInstructions();
        mapIndexInstructions();
        mapInPlaceInstructions();
        mapTransfers();
        mapStackInstructions();
        mapJumps();
        mapStatusInstructions();
    }

private:
    using Data = DataInstructions<Cpu>;
    using Control = ControlInstructions<Cpu>;

    using Mode = Modes<Cpu>;
    using typename Mode::Absolute, typename Mode::AbsoluteX, typename Mode::AbsoluteY, typename Mode::Long;
    using typename Mode::Direct, typename Mode::DirectX, typename Mode::DirectY;
    using typename Mode::IndirectLong, typename Mode::StackRelative;
    // A using-declaration with `typename` introduces a plain type name, which cannot take template
    // arguments, so the modes that are templates need aliases.
    template <class T>
    using Immediate = typename Mode::template Immediate<T>;
    template <class Pointer>
    using Indirect = typename Mode::template Indirect<Pointer>;
    template <class Base, Register index>
    using Indexed = typename Mode::template Indexed<Base, index>;

    // Instructions that still lack their addressing mode.

    template <class T, Combine<T> operation, Register reg>
    struct Read {
        // Naming `in<Mode>` yields the address of one finished handler. Width, operation, register
        // and mode are all fixed at compile time.
        template <class Addressing>
        static constexpr OpcodeHandler in = Data::template combine<T, operation, reg, Addressing>;
    };

    template <class T, Register reg>
    struct Store {
        template <class Addressing>
        static constexpr OpcodeHandler in = Data::template store<T, reg, Addressing>;
    };

    // The width is the accumulator's, even when the index registers are narrower or wider.
    struct StoreZero {
        template <class Addressing>
        static constexpr OpcodeHandler in = Data::template storeZero<M, Addressing>;
    };

    template <Modify<M> operation>
    struct Change {
        template <class Addressing>
        static constexpr OpcodeHandler in = Data::template modifyMemory<M, operation, Addressing>;
    };

    // Gives the instruction one opcode for each of the modes.
    template <class Instruction, class... Addressing>
    constexpr void map(std::array<int, sizeof...(Addressing)> opcodes, int base = 0) {
        // The fold runs from left to right, so the first opcode goes with the first mode. A list
        // that is too long does not compile, but one that is too short does: the missing entries
        // are zero, and their modes land on `base` itself.
        auto opcode = opcodes.begin();
        ((table[base + *opcode++] = Instruction::template in<Addressing>), ...);
    }

    // The eight main instructions have the same modes in the same columns.
    template <class Instruction>
    constexpr void mapMemoryModes(int base) {
        // `base` selects the instruction and the listed number its column: with LDA's base of
        // 0xA0, the direct page is 0xA5, direct page with X is 0xB5 and stack relative is 0xA3.
        map<Instruction, Direct, DirectX, StackRelative>({0x05, 0x15, 0x03}, base);
        map<Instruction, Absolute, AbsoluteX, AbsoluteY>({0x0D, 0x1D, 0x19}, base);
        // The index carries into the bank here: $7E:FFFF with X = 1 reaches $7F:0000.
        map<Instruction, Long, Indexed<Long, regX>>({0x0F, 0x1F}, base);
        map<Instruction, Indirect<Direct>, Indexed<Indirect<Direct>, regY>>({0x12, 0x11}, base);
        // The two differ in when the index counts. With DirectX, X is added before the pointer is
        // read and so chooses the pointer; with Indexed, Y is added to the address that the
        // pointer gave.
        map<Instruction, Indirect<DirectX>, Indexed<Indirect<StackRelative>, regY>>({0x01, 0x13}, base);
        // The bank comes from the pointer's third byte, not from DB.
        map<Instruction, IndirectLong, Indexed<IndirectLong, regY>>({0x07, 0x17}, base);
    }

    template <Combine<M> operation>
    constexpr void mapAllModes(int base) {
        // The immediate mode is kept apart from the memory modes because a store has no use for
        // it.
        mapMemoryModes<Read<M, operation, regA>>(base);
        map<Read<M, operation, regA>, Immediate<M>>({0x09}, base);
    }

    constexpr void mapAccumulatorInstructions() {
        mapAllModes<bitwiseOr<M>>(0x00);      // ORA
        mapAllModes<bitwiseAnd<M>>(0x20);     // AND
        mapAllModes<bitwiseXor<M>>(0x40);     // EOR
        // Without an immediate mode, STA leaves 0x89 free, which BIT # takes below.
        mapMemoryModes<Store<M, regA>>(0x80); // STA
        mapAllModes<load<M>>(0xA0);           // LDA
        mapAllModes<compare<M>>(0xC0);        // CMP
        // ADC and SBC are the only entries that `decimal` changes. Choosing here spares them a
        // test of the flag each time they run.
        if constexpr (decimal) {
            mapAllModes<bytewise<M, addDecimalByte>>(0x60);      // ADC
            mapAllModes<bytewise<M, subtractDecimalByte>>(0xE0); // SBC
        } else {
            mapAllModes<add<M>>(0x60);
            mapAllModes<subtract<M>>(0xE0);
        }
        map<Read<M, testBits<M>, regA>, Direct, DirectX, Absolute, AbsoluteX>({0x24, 0x34, 0x2C, 0x3C}); // BIT
        // On the 65816 the immediate form changes the zero flag alone, while the memory forms also
        // set negative and overflow, so it needs an operation of its own.
        map<Read<M, testForZero<M>, regA>, Immediate<M>>({0x89});                                        // BIT #
        map<StoreZero, Direct, DirectX, Absolute, AbsoluteX>({0x64, 0x74, 0x9C, 0x9E});                  // STZ
    }

    constexpr void mapIndexInstructions() {
        using Number = Immediate<X>;
        // `Number` is as wide as the index registers, so LDX # is two bytes long with u8 and three
        // with u16. X is indexed by Y here, and Y by X in the next line.
        map<Read<X, load<X>, regX>, Number, Direct, DirectY, Absolute, AbsoluteY>({0xA2, 0xA6, 0xB6, 0xAE, 0xBE});
        map<Read<X, load<X>, regY>, Number, Direct, DirectX, Absolute, AbsoluteX>({0xA0, 0xA4, 0xB4, 0xAC, 0xBC});
        map<Read<X, compare<X>, regX>, Number, Direct, Absolute>({0xE0, 0xE4, 0xEC}); // CPX
        map<Read<X, compare<X>, regY>, Number, Direct, Absolute>({0xC0, 0xC4, 0xCC}); // CPY
        map<Store<X, regX>, Direct, DirectY, Absolute>({0x86, 0x96, 0x8E});           // STX
        map<Store<X, regY>, Direct, DirectX, Absolute>({0x84, 0x94, 0x8C});           // STY
        // The step wraps at the width of `X`: with u8, $FF goes to $00 and the high byte is not
        // touched.
        table[0xE8] = Data::template modifyRegister<X, increment<X, +1>, regX>;       // INX
        table[0xC8] = Data::template modifyRegister<X, increment<X, +1>, regY>;       // INY
        table[0xCA] = Data::template modifyRegister<X, increment<X, -1>, regX>;       // DEX
        table[0x88] = Data::template modifyRegister<X, increment<X, -1>, regY>;       // DEY
    }

    template <Modify<M> operation>
    constexpr void mapInPlace(int base, int onAccumulator) {
        // `base` applies to the memory forms only. `onAccumulator` is a whole opcode, since INC
        // and DEC break the pattern: DEC's direct-page form is 0xC0 + 0x06 = 0xC6, but its
        // accumulator form is 0x3A.
        map<Change<operation>, Direct, DirectX, Absolute, AbsoluteX>({0x06, 0x16, 0x0E, 0x1E}, base);
        table[onAccumulator] = Data::template modifyRegister<M, operation, regA>;
    }

    constexpr void mapInPlaceInstructions() {
        mapInPlace<shiftLeft<M, false>>(0x00, 0x0A);                      // ASL
        mapInPlace<shiftLeft<M, true>>(0x20, 0x2A);                       // ROL
        mapInPlace<shiftRight<M, false>>(0x40, 0x4A);                     // LSR
        mapInPlace<shiftRight<M, true>>(0x60, 0x6A);                      // ROR
        mapInPlace<increment<M, -1>>(0xC0, 0x3A);                         // DEC
        mapInPlace<increment<M, +1>>(0xE0, 0x1A);                         // INC
        // TSB and TRB have just two modes and no accumulator form, so mapInPlace() does not fit
        // them.
        map<Change<testAndSetBits<M>>, Direct, Absolute>({0x04, 0x0C});   // TSB
        map<Change<testAndResetBits<M>>, Direct, Absolute>({0x14, 0x1C}); // TRB
    }

    constexpr void mapTransfers() {
        // A transfer has the width of its destination. With an 8-bit accumulator and 16-bit index
        // registers, TAX copies all 16 bits of A, while TXA copies the low byte and leaves the
        // high byte of A alone.
        table[0xAA] = Data::template transfer<X, regA, regX>;   // TAX
        table[0xA8] = Data::template transfer<X, regA, regY>;   // TAY
        table[0x8A] = Data::template transfer<M, regX, regA>;   // TXA
        table[0x98] = Data::template transfer<M, regY, regA>;   // TYA
        table[0x9B] = Data::template transfer<X, regX, regY>;   // TXY
        table[0xBB] = Data::template transfer<X, regY, regX>;   // TYX
        table[0xBA] = Data::template transfer<X, regS, regX>;   // TSX
        // Transfers between A and S or D are 16 bits wide whatever the accumulator's width.
        table[0x3B] = Data::template transfer<u16, regS, regA>; // TSC
        table[0x5B] = Data::template transfer<u16, regA, regD>; // TCD
        table[0x7B] = Data::template transfer<u16, regD, regA>; // TDC
        // These two take no width: the whole register is copied, and transferToStack() sees to
        // emulation mode itself.
        table[0x9A] = Data::template transferToStack<regX>;     // TXS
        table[0x1B] = Data::template transferToStack<regA>;     // TCS
        table[0xEB] = Data::exchangeAccumulatorBytes;           // XBA
        // With +1, X and Y start at the lowest addresses of the two blocks; with -1, at the
        // highest. Overlapping blocks need the right one of the two.
        table[0x54] = Data::template moveBlock<X, +1>;          // MVN
        table[0x44] = Data::template moveBlock<X, -1>;          // MVP
    }

    constexpr void mapStackInstructions() {
        table[0x48] = Data::template pushRegister<M, regA>;                   // PHA
        table[0xDA] = Data::template pushRegister<X, regX>;                   // PHX
        table[0x5A] = Data::template pushRegister<X, regY>;                   // PHY
        // D is pushed as a word and the two bank registers as bytes, whatever the modes. `db` and
        // `pb` are not of type Register, so their member pointers are given directly.
        table[0x0B] = Data::template pushRegister<u16, regD>;                 // PHD
        table[0x8B] = Data::template pushRegister<u8, &CpuRegisterBlock::db>; // PHB
        table[0x4B] = Data::template pushRegister<u8, &CpuRegisterBlock::pb>; // PHK
        table[0x08] = Data::pushStatus;                                       // PHP
        table[0xF4] = Data::pushAbsolute;                                     // PEA
        table[0xD4] = Data::pushIndirect;                                     // PEI
        table[0x62] = Data::pushRelative;                                     // PER
        table[0x68] = Data::template pullRegister<M, regA>;                   // PLA
        table[0xFA] = Data::template pullRegister<X, regX>;                   // PLX
        table[0x7A] = Data::template pullRegister<X, regY>;                   // PLY
        table[0x2B] = Data::template pullRegister<u16, regD>;                 // PLD
        table[0xAB] = Data::pullDataBank;                                     // PLB
        // PLP can change the width and decimal bits, and with them the table that the next
        // instruction needs, so it is no plain register pull.
        table[0x28] = Control::pullStatus;                                    // PLP
    }

    template <auto flag>
    constexpr void mapBranches(int ifClear, int ifSet) {
        // The opcode taken on a clear flag comes first: for the zero flag that is BNE at 0xD0,
        // then BEQ at 0xF0.
        table[ifClear] = Control::template branchIf<flag, false>;
        table[ifSet] = Control::template branchIf<flag, true>;
    }

    constexpr void mapJumps() {
        mapBranches<&LazyFlags::negative>(0x10, 0x30);                      // BPL, BMI
        mapBranches<&LazyFlags::overflow>(0x50, 0x70);                      // BVC, BVS
        mapBranches<&LazyFlags::carry>(0x90, 0xB0);                         // BCC, BCS
        mapBranches<&LazyFlags::zero>(0xD0, 0xF0);                          // BNE, BEQ
        table[0x80] = Control::branchAlwaysOrWait;                          // BRA
        table[0x82] = Control::branchLong;                                  // BRL
        table[0x4C] = Control::jumpAbsoluteOrWait;                          // JMP
        table[0x6C] = Control::jumpIndirect;                                // JMP (abs)
        table[0x7C] = Control::jumpIndexedIndirect;                         // JMP (abs,X)
        table[0x5C] = Control::jumpLong;                                    // JML
        table[0xDC] = Control::jumpIndirectLong;                            // JML [abs]
        // A call wraps a jump handler, so both find their target in the same way. JSR wraps the
        // plain jumpAbsolute, not the handler that JMP uses.
        table[0x20] = Control::template call<Control::jumpAbsolute>;        // JSR
        table[0xFC] = Control::template call<Control::jumpIndexedIndirect>; // JSR (abs,X)
        table[0x22] = Control::callLong;                                    // JSL
        table[0x60] = Control::returnShort;                                 // RTS
        table[0x6B] = Control::returnLong;                                  // RTL
        table[0x40] = Control::returnFromInterrupt;                         // RTI

        // COP, and BRK, which halts the SA-1
        table[0x02] = Control::template softwareInterrupt<&InterruptVectors::Mode::cop>;
        // Settled while the table is built, so BRK makes no test for the processor when it runs.
        table[0x00] = Cpu::isSa1 ? Control::stop : Control::template softwareInterrupt<&InterruptVectors::Mode::brk>;
    }

    constexpr void mapStatusInstructions() {
        table[0x18] = Control::template setLazyFlag<&LazyFlags::carry, false>;    // CLC
        table[0x38] = Control::template setLazyFlag<&LazyFlags::carry, true>;     // SEC
        table[0xB8] = Control::template setLazyFlag<&LazyFlags::overflow, false>; // CLV
        table[0x58] = Control::template setModeFlag<Status::irqDisable, false>;   // CLI
        table[0x78] = Control::template setModeFlag<Status::irqDisable, true>;    // SEI
        table[0xD8] = Control::template setModeFlag<Status::decimal, false>;      // CLD
        table[0xF8] = Control::template setModeFlag<Status::decimal, true>;       // SED
        // REP and SEP can switch the register widths, so the instruction after them may belong to
        // another table.
        table[0xC2] = Control::template setStatusBits<false>;                     // REP
        table[0xE2] = Control::template setStatusBits<true>;                      // SEP
        table[0xFB] = Control::exchangeCarryAndEmulation;                         // XCE
        table[0xCB] = Control::waitForInterrupt;                                  // WAI
        table[0xDB] = Control::stop;                                              // STP
        table[0xEA] = Control::template skip<1>;                                  // NOP
        // WDM has an operand byte that does nothing, and it must be skipped too or it would run as
        // an opcode.
        table[0x42] = Control::template skip<2>;                                  // WDM
    }
};

// Emulation mode has no tables of its own: handlers that differ there, such as transferToStack(),
// look at `r.emulation` when they run.
template <class Cpu>
inline constexpr OpcodeTableSet opcodeTables{
    // The order is a binary index: 1 stands for an 8-bit accumulator, 2 for 8-bit index registers
    // and 4 for decimal. Entry 5 is thus an 8-bit accumulator with 16-bit index registers in
    // decimal mode.
    OpcodeMap<Cpu, u16, u16, false>().table, OpcodeMap<Cpu, u8, u16, false>().table,
    OpcodeMap<Cpu, u16, u8, false>().table,  OpcodeMap<Cpu, u8, u8, false>().table,
    OpcodeMap<Cpu, u16, u16, true>().table,  OpcodeMap<Cpu, u8, u16, true>().table,
    OpcodeMap<Cpu, u16, u8, true>().table,   OpcodeMap<Cpu, u8, u8, true>().table,
};

} // namespace tavro::cpu
