// The multipliers and the divider. Their results are ready at once.
#include "core/io/console_registers.h"
#include "core/io/io_state.h"

#include <utility>

namespace tavro {
namespace {

MathRegisters& math = io.mathRegisters;

void writeMultiplicand(u16, u8 value) { math.multiplicand = value; }
// The multiply runs in the divider, which is left holding the multiplier as its quotient.
void writeMultiplier(u16, u8 value) {
    math.product = math.multiplicand * value;
    math.quotient = value;
}
void writeDividendLow(u16, u8 value) { setLowByte(math.dividend, value); }
void writeDividendHigh(u16, u8 value) { setHighByte(math.dividend, value); }

void writeDivisor(u16, u8 divisor) {
    math.quotient = divisor ? math.dividend / divisor : 0xFFFF;
    math.product = divisor ? math.dividend % divisor : math.dividend;
}

template <u16 MathRegisters::*result>
u8 readResult(u16 address) {
    return address & 1 ? highByte(math.*result) : lowByte(math.*result);
}

// M7A and M7B are mostly written for the picture, so their product waits until it is asked for.
u8 readMode7Product(u16 address) {
    if (std::exchange(io.mode7ProductDirty, false)) {
        const int product = io.mode7Matrix.a * (io.mode7Matrix.b >> 8);
        io.mode7Product = {lowByte(product), highByte(product), lowByte(product >> 16)};
    }
    return io.mode7Product[address - 0x2134];
}

} // namespace

void installMathReadHandlers() {
    ioReadTable.install(0x2134, 0x2136, readMode7Product);                     // MPYL, MPYM, MPYH
    ioReadTable.install(0x4214, 0x4215, readResult<&MathRegisters::quotient>); // RDDIV
    ioReadTable.install(0x4216, 0x4217, readResult<&MathRegisters::product>);  // RDMPY
}

void installMathWriteHandlers() {
    ioWriteTable[0x4202] = writeMultiplicand; // WRMPYA
    ioWriteTable[0x4203] = writeMultiplier;   // WRMPYB
    ioWriteTable[0x4204] = writeDividendLow;  // WRDIVL
    ioWriteTable[0x4205] = writeDividendHigh; // WRDIVH
    ioWriteTable[0x4206] = writeDivisor;      // WRDIVB
}

} // namespace tavro
