// The instructions that compute, load and store. Each is written once, with its register number as an argument.
#pragma once

#include "chips/superfx/pipeline.h"
#include "chips/superfx/plot.h"

namespace tavro::superfx {

// A one-byte instruction that leaves the program counter alone.
template <void (*operate)()>
Pipeline implied(Pipeline pipe) {
    // The fetch leaves `pipe` complete: a result for R15 goes to `fx.r[15]`, and the prefix that
    // chose it moves it to `pc` afterwards.
    pipe.fetch();
    operate();
    return pipe;
}

// The same with an operand: Rn, or n itself.
template <void (*operate)(u16), unsigned n, bool immediate = false>
Pipeline withOperand(Pipeline pipe) {
    // Read before the fetch, which would move R15 on by one. For opcode 0x94 at 0x8000 the operand
    // is 0x8001, and `link<4>` puts 0x8005 in R11.
    const u16 operand = immediate ? n : readRegister<n>(pipe);
    pipe.fetch();
    operate(operand);
    return pipe;
}

// ---- Arithmetic

inline u16 addWithFlags(unsigned a, unsigned b, bool carryIn) {
    // Both operands must fit in 16 bits, so that bit 16 of the sum is the carry.
    const unsigned sum = a + b + carryIn;
    fx.carry = sum > 0xFFFF;
    // Overflow means that the sum's sign differs from that of both operands: 0x7FFF + 1 = 0x8000
    // sets it, with no carry.
    fx.overflow = ((a ^ sum) & (b ^ sum) & 0x8000) != 0;
    fx.signZero = static_cast<u16>(sum);
    return static_cast<u16>(sum);
}

inline void add(u16 operand) { setDestination(addWithFlags(source(), operand, false)); }
inline void addCarry(u16 operand) { setDestination(addWithFlags(source(), operand, fx.carry)); }
// Adds the complement plus one, so carry set means no borrow: 5 - 3 is 5 + 0xFFFC + 1 = 0x10002,
// and 3 - 5 gives 0xFFFE without carry. The XOR keeps the complement to 16 bits; `~` would set the
// upper half too and spoil the carry.
inline void subtract(u16 operand) { setDestination(addWithFlags(source(), operand ^ 0xFFFF, true)); }
// A clear carry takes one more away: 5 - 3 then gives 1.
inline void subtractCarry(u16 operand) { setDestination(addWithFlags(source(), operand ^ 0xFFFF, fx.carry)); }
inline void compare(u16 operand) { addWithFlags(source(), operand ^ 0xFFFF, true); }

// INC and DEC
template <unsigned n, int amount>
Pipeline stepRegister(Pipeline pipe) {
    // The result goes to Rn itself, whatever destination a prefix chose, and carry and overflow
    // stay as they were.
    pipe.fetch();
    const auto value = static_cast<u16>(fx.r[n] + amount);
    fx.signZero = value;
    writeRegister<n>(pipe, value);
    return pipe;
}

// Only the low bytes count: 0xFF times 2 gives 0xFFFE here and 0x01FE in the unsigned form.
inline void multiplySigned(u16 operand) { setResult(static_cast<i8>(source()) * static_cast<i8>(operand)); }
inline void multiplyUnsigned(u16 operand) { setResult(lowByte(source()) * lowByte(operand)); }

// FMULT and LMULT. The low word goes first, so that a destination of R4 gets the high word.
template <bool keepLowWord>
void multiplyWords() {
    // Both factors are read before R4 is written, so R4 may itself be the source.
    const i32 product = static_cast<i16>(source()) * static_cast<i16>(fx.r[6]);
    if constexpr (keepLowWord)
        fx.r[4] = static_cast<u16>(product);
    setResult(product >> 16);
    // Carry is the highest bit that the upper word loses: 0x4000 times 3 is 0xC000, which gives 0
    // with carry set.
    fx.carry = (product & 0x8000) != 0;
}

// ---- Logic, shifts and bytes

inline void bitAnd(u16 operand) { setResult(source() & operand); }
inline void bitClear(u16 operand) { setResult(source() & ~operand); }
inline void bitOr(u16 operand) { setResult(source() | operand); }
inline void bitXor(u16 operand) { setResult(source() ^ operand); }
inline void bitNot() { setResult(~source()); }

inline void shiftRightTo(unsigned result) {
    // Carry comes first, since the result may overwrite the source. Callers have worked out
    // `result` by then, so `rotateRight` still uses the old carry.
    fx.carry = source() & 1;
    setResult(result);
}

inline void shiftRight() { shiftRightTo(source() >> 1); }
inline void shiftRightSigned() { shiftRightTo(static_cast<i16>(source()) >> 1); }
// An arithmetic shift would leave -1 at -1; here it becomes 0, with carry still set.
inline void halve() { shiftRightTo(source() == 0xFFFF ? 0 : static_cast<i16>(source()) >> 1); }
inline void rotateRight() { shiftRightTo(source() >> 1 | fx.carry << 15); }

inline void rotateLeft() {
    // Kept in 17 bits until the old top bit has gone to carry: 0x8001 with carry clear gives
    // 0x10002, thus 2 and carry.
    const unsigned result = source() << 1 | static_cast<unsigned>(fx.carry);
    fx.carry = result >> 16;
    setResult(result);
}

inline void swapBytes() { setResult(std::rotl(source(), 8)); }
inline void signExtend() { setResult(static_cast<i8>(source())); }

// LOB and HIB: the sign is the byte's.
template <int shift>
void extractByte() {
    const u8 byte = lowByte(source() >> shift);
    setDestination(byte);
    // The shift brings the byte's bit 7 to the word's sign bit, and the value is still 0 only for
    // a zero byte.
    fx.signZero = byte << 8;
}

inline void merge() {
    const u16 result = makeWord(highByte(fx.r[8]), highByte(fx.r[7]));
    setDestination(result);
    // Zero is set when a bit of 0xF0F0 is set, not when the result is 0. A result of 0x8000 is
    // both zero and negative, which no 16-bit value can show, so the sign has a mark of its own.
    fx.signZero = (result & 0xF0F0 ? 0 : 1) | (result & 0x8080 ? mergeSign : 0);
    fx.overflow = (result & 0xC0C0) != 0;
    fx.carry = (result & 0xE0E0) != 0;
}

// ---- RAM. A word's high byte is at its address with bit 0 flipped, so it never leaves the bank.

inline u32 touchRam(u16 address) { return fx.lastRamAddress = ramBankBase() + address; }
// At an odd place such as 0x1001 the high byte comes from 0x1000.
inline u16 ramWord(u32 place) { return makeWord(chipRam[place], chipRam[place ^ 1]); }

inline void setRamWord(u32 place, u16 value) {
    chipRam[place] = lowByte(value);
    chipRam[place ^ 1] = highByte(value);
}

inline void loadWord(u16 address) { setDestination(ramWord(touchRam(address))); }
inline void loadByte(u16 address) { setDestination(chipRam[touchRam(address)]); }
inline void storeWord(u16 address) { setRamWord(touchRam(address), source()); }
inline void storeByte(u16 address) { chipRam[touchRam(address)] = lowByte(source()); }
// The remembered place includes its bank, so a later `selectRamBank` does not redirect this store.
inline void storeBack() { setRamWord(fx.lastRamAddress, source()); }
inline void selectRamBank() { fx.rambr = source() % ramBankCount; }

// IBT, LMS and SMS by ALT mode; with a word for operand, IWT, LM and SM.
template <unsigned n, unsigned alt, bool wordOperand>
Pipeline transferAbsolute(Pipeline pipe) {
    // Taken before the operand bytes move `pc`, so that a stored R15 is the place just past the
    // opcode.
    [[maybe_unused]] const u16 value = readRegister<n>(pipe);
    const u16 operand = wordOperand ? pipe.takeWord() : pipe.takeByte();
    // The short form counts in words: its byte reaches the even addresses 0 to 0x1FE.
    [[maybe_unused]] const auto address = static_cast<u16>(wordOperand ? operand : operand * 2);
    pipe.fetch();
    // The opcode map passes ALT mode 3 as 0, so it loads the constant too. A byte constant is
    // sign-extended: 0xFF becomes 0xFFFF.
    if constexpr (alt == 1)
        writeRegister<n>(pipe, ramWord(touchRam(address)));
    else if constexpr (alt == 2)
        setRamWord(touchRam(address), value);
    else
        writeRegister<n>(pipe, wordOperand ? operand : static_cast<u16>(static_cast<i8>(operand)));
    return pipe;
}

// ---- ROM

inline u8 romByte() { return romBuffer[fx.romBytePointer]; }
inline void getByte() { setDestination(romByte()); }
inline void getHighByte() { setDestination(makeWord(lowByte(source()), romByte())); }
inline void getLowByte() { setDestination(makeWord(romByte(), highByte(source()))); }
inline void getSignedByte() { setDestination(static_cast<i8>(romByte())); }
// This leaves `romBytePointer` alone; the next write to R14 works it out with the new bank.
inline void selectRomBank() { fx.rombr = source() & 0x7F; }

// ---- Pixels

inline Pipeline plotTopLevel(Pipeline pipe) { return plotWriters.topLevel(pipe); }
// The nested writer differs in 8-plane mode, where only it dithers.
inline Pipeline plotNested(Pipeline pipe) { return plotWriters.nested(pipe); }
inline void getPixel() { setResult(readPixel()); }
inline void setColour() { loadColour(lowByte(source())); }
inline void getColour() { loadColour(romByte()); }

inline void setPlotOptions() {
    // Must be stored first, because the selection reads `fx.por`.
    fx.por = source();
    selectSuperFxPlotRoutine();
}

} // namespace tavro::superfx
