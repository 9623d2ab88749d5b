// The SPC700's instructions, and the table that gives each opcode its own copy of one of them.
#include "sound/spc/arithmetic.h"

#include <functional>

namespace tavro {
namespace spc {
namespace {

using enum Mode;

// Moves

template <Mode to, Mode from>
void load(Stream& stream) {
    // The destination is a register in every use in the opcode table, so it takes no bytes from
    // the stream and only the source does.
    Operand<to>(stream).write(noteResult(Operand<from>(stream).read()));
}

// Leaves the flags alone. Where both operands have bytes in the stream, the source's come first.
template <Mode to, Mode from>
void store(Stream& stream) {
    // The source needs a statement of its own, since both operands advance the same stream. In 8F
    // AA F4 the source takes $AA, then the destination takes $F4; in a single expression the
    // destination would be made first and take $AA.
    const u8 value = Operand<from>(stream).read();
    Operand<to>(stream).write(value);
}

// Arithmetic and logic

// The order of the two reads shows when they reach timer counters, which a read clears.
template <Mode left, Mode right>
std::pair<u8, u8> readBoth(Operand<left> first, Operand<right> second) {
    // For (X),(Y) the right operand is read first, for other pairs the left. A braced list is
    // evaluated from left to right, so the order in the other branch is fixed too; plain function
    // arguments would not promise that.
    if constexpr (right == atY) {
        const u8 value = second.read();
        return {first.read(), value};
    } else {
        return {first.read(), second.read()};
    }
}

template <auto operation, Mode to, Mode from>
void combine(Stream& stream) {
    // Making an operand takes its address bytes, reading it comes later. So the source is made
    // first, to match the stream, although readBoth usually reads the destination first.
    const Operand<from> source(stream);
    const Operand<to> destination(stream);
    const auto [left, right] = readBoth(destination, source);
    destination.write(operation(left, right));
}

template <Mode first, Mode second>
void compareBytes(Stream& stream) {
    // As in combine, but nothing is written back, so comparing with an I/O register causes a read
    // and no write. 78 CC F4 compares the byte at $F4, on the left, with $CC.
    const Operand<second> source(stream);
    const auto [left, right] = readBoth(Operand<first>(stream), source);
    compare(left, right);
}

template <auto operation, Mode mode>
void modify(Stream& stream) {
    // One operand serves both the read and the write, so the address bytes are taken only once.
    // The flags are left to the operation: withBit, used for SET1 and CLR1, touches none.
    const Operand<mode> operand(stream);
    operand.write(operation(operand.read()));
}

// Words

u16 ya() { return makeWord(cpu.soundCpuA, cpu.soundCpuY); }

// A is the low half and Y the high half, in both directions.
void setYa(u16 value) {
    cpu.soundCpuA = lowByte(value);
    cpu.soundCpuY = highByte(value);
}

// Z looks at all sixteen bits and N at bit 15: $0001 is neither zero nor negative, although its
// high byte is 0.
void loadWord(Stream& stream) { setYa(noteSign(WordOperand(stream).read())); }
void storeWord(Stream& stream) { WordOperand(stream).write(ya()); }
// The carry going in is a fixed false, so unlike the byte addition this ignores the C flag. H
// comes from the carry out of bit 11.
void addWord(Stream& stream) { setYa(add(ya(), WordOperand(stream).read(), false)); }
// The carry of true completes the two's complement: 5 - 3 becomes $0005 + $FFFC + 1 = $10002,
// which leaves 2 with C set for no borrow. The type is spelled out because ~ yields an int.
void subtractWord(Stream& stream) { setYa(add<u16>(ya(), ~WordOperand(stream).read(), true)); }
// Sets C, N and Z only; V and H stay as they were, unlike after a subtraction.
void compareWord(Stream& stream) { compare(ya(), WordOperand(stream).read()); }

template <int amount>
void stepWord(Stream& stream) {
    const WordOperand operand(stream);
    // The sum is cut to sixteen bits before the flags are set, so $FFFF + 1 stores 0 and sets Z. C
    // is not touched.
    operand.write(noteSign<u16>(operand.read() + amount));
}

void multiply(Stream&) {
    // The largest product, 255 * 255 = 65025, fits the word. N and Z then follow Y alone, so 2 * 3
    // leaves 6 in A and 0 in Y and sets Z.
    setYa(cpu.soundCpuY * cpu.soundCpuA);
    noteSign(cpu.soundCpuY);
}

// The divider makes nine bits of quotient. What it leaves when those are too few, as for a divisor of 0, is
// nonsense, but always the same nonsense.
void divide(Stream&) {
    // The inputs are copied first, because setYa overwrites A and Y while the flags and both
    // formulas still need the old values.
    const unsigned dividend = ya();
    const unsigned divisor = cpu.soundCpuX;
    const unsigned high = cpu.soundCpuY;
    // V means that the quotient is 256 or more, which is the same as Y >= X. H compares only the
    // low nibbles of the two.
    setFlags(Psw::overflow | Psw::halfCarry,
             (high >= divisor ? Psw::overflow : 0) | ((high & 0xF) >= (divisor & 0xF) ? Psw::halfCarry : 0));
    // This holds just when the quotient is below 512. YA = 263 with X = 10 gives A = 26 and Y = 3.
    // A divisor of 0 always fails the test, so the division here cannot be by zero.
    if (high < 2 * divisor) {
        setYa(makeWord(dividend / divisor, dividend % divisor));
    } else {
        // Here Y is at least twice X, so the subtraction cannot wrap, and X is at most 127, so 256
        // - divisor is at least 129. With YA = $1234 and X = 0 the excess is $1234, which gives A
        // = 255 - $12 = $ED and Y = $34.
        const unsigned excess = dividend - 512 * divisor;
        setYa(makeWord(255 - excess / (256 - divisor), divisor + excess % (256 - divisor)));
    }
    // N and Z describe the quotient byte in A, not the remainder, so this must follow setYa.
    noteResult(cpu.soundCpuA);
}

// Bits and flags

template <bool value>
void testAndChangeBits(Stream& stream) {
    const Operand<abs> operand(stream);
    const u8 byte = operand.read();
    // N and Z are set as if A were compared with the old byte, but C is left alone, which is why
    // compare is not used here.
    noteResult(cpu.soundCpuA - byte);
    operand.write(value ? byte | cpu.soundCpuA : byte & ~cpu.soundCpuA);
}

template <class Operation, bool inverted = false>
void combineCarry(Stream& stream) {
    // Comparing with inverted flips the bit for the forms that take its complement. The byte is
    // read even when the carry alone decides the result.
    const bool bit = BitOperand(stream).read() != inverted;
    setCarry(Operation{}(isSet(Psw::carry), bit));
}

void loadCarry(Stream& stream) { setCarry(BitOperand(stream).read()); }
void storeCarry(Stream& stream) { BitOperand(stream).write(isSet(Psw::carry)); }
void invertCarry(Stream&) { cpu.soundCpuPsw ^= Psw::carry; }

void invertBit(Stream& stream) {
    // A single BitOperand is used for both steps, since making a second would take two more bytes
    // from the stream.
    const BitOperand bit(stream);
    bit.write(!bit.read());
}

template <u8 affected, u8 flags>
void changeFlags(Stream&) {
    setFlags(affected, flags);
    // Addressing uses the stored base and not the P flag, so the two must change together.
    if constexpr (affected & Psw::directPage)
        cpu.soundCpuDirectPageBase = flags & Psw::directPage ? 0x100 : 0;
}

// Branches

template <u8 flag, bool value>
void branchOnFlag(Stream& stream) {
    // N and Z are kept outside soundCpuPsw, so isSet would give a wrong answer for them.
    switch (flag) {
    case Psw::zero: return stream.branchIf(cpu.zero() == value);
    case Psw::negative: return stream.branchIf(cpu.negative() == value);
    default: return stream.branchIf(isSet(flag) == value);
    }
}

void branchAlways(Stream& stream) { stream.branchIf(true); }

template <unsigned bit, bool value>
void branchOnBit(Stream& stream) {
    // The address byte is taken while the argument is worked out, and the displacement only inside
    // branchIf, which is their order in the stream.
    stream.branchIf((Operand<dp>(stream).read() >> bit & 1) == value);
}

template <Mode mode>
void branchUnlessEqual(Stream& stream) {
    stream.branchIf(Operand<mode>(stream).read() != cpu.soundCpuA);
}

template <Mode mode>
void countDown(Stream& stream) {
    const Operand<mode> counter(stream);
    // A counter of 0 wraps to 255 and branches, so a loop that starts from 0 runs 256 times. No
    // flags change.
    const u8 left = counter.read() - 1;
    // The displacement is fetched before the counter is stored, so a counter that lies on that
    // byte does not alter this branch.
    stream.branchIf(left != 0);
    counter.write(left);
}

// Jumps and the stack

void jump(Stream& stream) { stream.pc = stream.word(); }
// The target is the word stored at the operand plus X. The boot program ends this way, with X = 0
// and the start address in $00 and $01.
void jumpThroughTable(Stream& stream) { stream.pc = soundRamWord(effectiveAddress<absX>(stream)); }

// The target arrives already fetched, so stream.pc is past the operand bytes and is the return
// address. The high byte is pushed first, for returnFromCall to pull the low one first.
void callTo(Stream& stream, u16 target) {
    push(highByte(stream.pc));
    push(lowByte(stream.pc));
    stream.pc = target;
}

void call(Stream& stream) { callTo(stream, stream.word()); }
// The operand is the low byte of an address in the last page: $12 calls $FF12.
void callTopPage(Stream& stream) { callTo(stream, 0xFF00 + stream.byte()); }

// The vectors are those in RAM even while the boot ROM hides them.
template <unsigned number>
void callVector(Stream& stream) {
    // The vectors run downwards, two bytes each, from $FFDE for number 0 to $FFC0 for number 15.
    constexpr u16 vector = 0xFFDE - 2 * number;
    callTo(stream, load16(isBootRomMapped() ? &cpu.bootRomShadowRam[vector - bootRomAddress] : &soundCpuRam[vector]));
}

void returnFromCall(Stream& stream) {
    // The low byte is pulled in a statement of its own, because the order in which two arguments
    // are evaluated is not fixed.
    const u8 low = pull();
    stream.pc = makeWord(low, pull());
}

template <Mode mode>
void pushRegister(Stream& stream) {
    push(Operand<mode>(stream).read());
}

template <Mode mode>
void pullRegister(Stream& stream) {
    // Writes the register without noteResult, so only pullStatus changes the flags.
    Operand<mode>(stream).write(pull());
}

// The status has to go through fullPsw and setFullPsw because N and Z are not held in soundCpuPsw.
void pushStatus(Stream&) { push(cpu.fullPsw()); }
void pullStatus(Stream&) { cpu.setFullPsw(pull()); }

// Halting is running the same instruction for ever.

void idle(Stream&) {}
// The stream is already past the opcode, and stepping back one byte makes it the next instruction
// again.
void halt(Stream& stream) { --stream.pc; }

// A sound program that stops this way has crashed. To the stall detector it looks like one that keeps talking.
void crash(Stream& stream) {
    ++soundCpuPortWriteCount;
    halt(stream);
}

// The opcode map

template <auto instruction>
[[gnu::flatten]] void run(unsigned pc) {
    // The cast wraps $FFFF to 0. Until the instruction returns, soundCpuPc still holds an old
    // value, so code that needs the position must use the stream.
    Stream stream{static_cast<u16>(pc + 1)};
    instruction(stream);
    cpu.soundCpuPc = stream.pc;
}

using Table = SoundCpuOpcodeHandlerTable;

// The nine sources of the accumulator lie at the same places in every pair of rows.
constexpr void forEachAccumulatorMode(auto enter) {
    enter.template operator()<dp>(0x04);
    enter.template operator()<abs>(0x05);
    enter.template operator()<atX>(0x06);
    enter.template operator()<viaDpX>(0x07);
    enter.template operator()<imm>(0x08);
    enter.template operator()<dpX>(0x14);
    enter.template operator()<absX>(0x15);
    enter.template operator()<absY>(0x16);
    enter.template operator()<viaDpY>(0x17);
}

template <auto operation>
constexpr void enterCombining(Table& table, u8 base) {
    // The place is added to the base of a pair of rows: ADC has base $80 and immediate mode place
    // $08, so ADC A,#n is $88.
    forEachAccumulatorMode([&]<Mode mode>(u8 place) { table[base + place] = run<combine<operation, a, mode>>; });
    table[base + 0x09] = run<combine<operation, dp, dp>>;
    table[base + 0x18] = run<combine<operation, dp, imm>>;
    table[base + 0x19] = run<combine<operation, atX, atY>>;
}

template <auto operation>
constexpr void enterModifying(Table& table, u8 base) {
    // INC has base $A0, which puts INC A at $BC.
    table[base + 0x0B] = run<modify<operation, dp>>;
    table[base + 0x0C] = run<modify<operation, abs>>;
    table[base + 0x1B] = run<modify<operation, dpX>>;
    table[base + 0x1C] = run<modify<operation, a>>;
}

// Columns 1 to 3: TCALL, SET1 and CLR1, BBS and BBC.
template <unsigned... row>
constexpr void enterNumbered(Table& table, std::integer_sequence<unsigned, row...>) {
    ((table[16 * row + 1] = run<callVector<row>>), ...);
    ((table[16 * row + 2] = run<modify<withBit<row / 2, row % 2 == 0>, dp>>), ...);
    ((table[16 * row + 3] = run<branchOnBit<row / 2, row % 2 == 0>>), ...);
}

constexpr void enterFamilies(Table& table) {
    // Each pair of rows shares a bit number, the even row setting or testing for 1 and the odd one
    // for 0: row 5 gives TCALL 5 at $51, CLR1 of bit 2 at $52 and BBC of bit 2 at $53.
    enterNumbered(table, std::make_integer_sequence<unsigned, 16>{});

    enterCombining<logicalOr>(table, 0x00);
    enterCombining<logicalAnd>(table, 0x20);
    enterCombining<exclusiveOr>(table, 0x40);
    enterCombining<addWithCarry>(table, 0x80);
    enterCombining<subtractWithCarry>(table, 0xA0);

    // Comparisons, loads and stores share the nine places but not the three memory forms of
    // enterCombining, so they are entered separately.
    forEachAccumulatorMode([&]<Mode mode>(u8 place) {
        table[0x60 + place] = run<compareBytes<a, mode>>;
        table[0xE0 + place] = run<load<a, mode>>;
        // An immediate operand has no write, so a store to it would not compile. Its slot, $C8,
        // belongs to CMP X,#n in singleOpcodes.
        if constexpr (mode != imm)
            table[0xC0 + place] = run<store<mode, a>>;
    });

    enterModifying<shiftLeft>(table, 0x00);
    enterModifying<rotateLeft>(table, 0x20);
    enterModifying<shiftRight>(table, 0x40);
    enterModifying<rotateRight>(table, 0x60);
    enterModifying<decrement>(table, 0x80);
    enterModifying<increment>(table, 0xA0);
}

// The opcodes that follow none of the regular patterns, 98 in number.
constexpr std::pair<u8, Table::value_type> singleOpcodes[] = {
    {0x00, run<idle>},                               // NOP
    {0x10, run<branchOnFlag<Psw::negative, false>>}, // BPL
    {0x30, run<branchOnFlag<Psw::negative, true>>},  // BMI
    {0x50, run<branchOnFlag<Psw::overflow, false>>}, // BVC
    {0x70, run<branchOnFlag<Psw::overflow, true>>},  // BVS
    {0x90, run<branchOnFlag<Psw::carry, false>>},    // BCC
    {0xB0, run<branchOnFlag<Psw::carry, true>>},     // BCS
    {0xD0, run<branchOnFlag<Psw::zero, false>>},     // BNE
    {0xF0, run<branchOnFlag<Psw::zero, true>>},      // BEQ
    {0x2F, run<branchAlways>},                       // BRA
    {0x2E, run<branchUnlessEqual<dp>>},              // CBNE
    {0xDE, run<branchUnlessEqual<dpX>>},
    {0x6E, run<countDown<dp>>}, // DBNZ
    {0xFE, run<countDown<y>>},

    {0x5F, run<jump>}, // JMP
    {0x1F, run<jumpThroughTable>},
    {0x3F, run<call>},           // CALL
    {0x4F, run<callTopPage>},    // PCALL
    {0x6F, run<returnFromCall>}, // RET
    {0x0D, run<pushStatus>},     // PUSH
    {0x2D, run<pushRegister<a>>},
    {0x4D, run<pushRegister<x>>},
    {0x6D, run<pushRegister<y>>},
    {0x8E, run<pullStatus>}, // POP
    {0xAE, run<pullRegister<a>>},
    {0xCE, run<pullRegister<x>>},
    {0xEE, run<pullRegister<y>>},

    {0xBF, run<load<a, atXNext>>}, // MOV
    {0x7D, run<load<a, x>>},
    {0xDD, run<load<a, y>>},
    {0xCD, run<load<x, imm>>},
    {0xF8, run<load<x, dp>>},
    {0xF9, run<load<x, dpY>>},
    {0xE9, run<load<x, abs>>},
    {0x5D, run<load<x, a>>},
    {0x9D, run<load<x, sp>>},
    {0x8D, run<load<y, imm>>},
    {0xEB, run<load<y, dp>>},
    {0xFB, run<load<y, dpX>>},
    {0xEC, run<load<y, abs>>},
    {0xFD, run<load<y, a>>},
    {0xAF, run<store<atXNext, a>>},
    {0xD8, run<store<dp, x>>},
    {0xD9, run<store<dpY, x>>},
    {0xC9, run<store<abs, x>>},
    {0xBD, run<store<sp, x>>},
    {0xCB, run<store<dp, y>>},
    {0xDB, run<store<dpX, y>>},
    {0xCC, run<store<abs, y>>},
    {0xFA, run<store<dp, dp>>},
    {0x8F, run<store<dp, imm>>},

    {0x69, run<compareBytes<dp, dp>>}, // CMP
    {0x78, run<compareBytes<dp, imm>>},
    {0x79, run<compareBytes<atX, atY>>},
    {0xC8, run<compareBytes<x, imm>>},
    {0x3E, run<compareBytes<x, dp>>},
    {0x1E, run<compareBytes<x, abs>>},
    {0xAD, run<compareBytes<y, imm>>},
    {0x7E, run<compareBytes<y, dp>>},
    {0x5E, run<compareBytes<y, abs>>},
    {0x1D, run<modify<decrement, x>>}, // DEC
    {0xDC, run<modify<decrement, y>>},
    {0x3D, run<modify<increment, x>>}, // INC
    {0xFC, run<modify<increment, y>>},
    {0x9F, run<modify<swapNibbles, a>>},            // XCN
    {0xDF, run<modify<adjustAfterAddition, a>>},    // DAA
    {0xBE, run<modify<adjustAfterSubtraction, a>>}, // DAS

    {0xBA, run<loadWord>}, // MOVW
    {0xDA, run<storeWord>},
    {0x1A, run<stepWord<-1>>}, // DECW
    {0x3A, run<stepWord<1>>},  // INCW
    {0x5A, run<compareWord>},  // CMPW
    {0x7A, run<addWord>},      // ADDW
    {0x9A, run<subtractWord>}, // SUBW
    {0xCF, run<multiply>},     // MUL
    {0x9E, run<divide>},       // DIV

    {0x0E, run<testAndChangeBits<true>>},     // TSET1
    {0x4E, run<testAndChangeBits<false>>},    // TCLR1
    {0x0A, run<combineCarry<std::bit_or<>>>}, // OR1
    {0x2A, run<combineCarry<std::bit_or<>, true>>},
    {0x4A, run<combineCarry<std::bit_and<>>>}, // AND1
    {0x6A, run<combineCarry<std::bit_and<>, true>>},
    {0x8A, run<combineCarry<std::bit_xor<>>>}, // EOR1
    {0xAA, run<loadCarry>},                    // MOV1
    {0xCA, run<storeCarry>},
    {0xEA, run<invertBit>}, // NOT1

    {0x60, run<changeFlags<Psw::carry, 0>>},                                           // CLRC
    {0x80, run<changeFlags<Psw::carry, Psw::carry>>},                                  // SETC
    {0xED, run<invertCarry>},                                                          // NOTC
    {0xE0, run<changeFlags<Psw::overflow | Psw::halfCarry, 0>>},                       // CLRV
    {0x20, run<changeFlags<Psw::directPage, 0>>},                                      // CLRP
    {0x40, run<changeFlags<Psw::directPage | Psw::interruptEnable, Psw::directPage>>}, // SETP
    {0xA0, run<changeFlags<Psw::interruptEnable, Psw::interruptEnable>>},              // EI
    {0xC0, run<changeFlags<Psw::interruptEnable, 0>>},                                 // DI

    {0xEF, run<halt>},  // SLEEP
    {0x7F, run<halt>},  // RETI
    {0xFF, run<crash>}, // STOP
    {0x0F, run<crash>}, // BRK
};

constexpr Table buildOpcodeTable() {
    Table table{};
    // The families fill 158 slots and singleOpcodes the other 98, with no overlap, so none of the
    // 256 handlers stays null. An entry added twice would go unnoticed, the later one winning.
    enterFamilies(table);
    for (const auto& [opcode, handler] : singleOpcodes)
        table[opcode] = handler;
    return table;
}

} // namespace
} // namespace spc

// Built at compile time, so it is ready before any initialiser that runs at startup.
constinit const SoundCpuOpcodeHandlerTable soundCpuOpcodeTable = spc::buildOpcodeTable();

} // namespace tavro
