// The chip through its console registers, with programs at the start of ROM bank 0.
#include "chips/superfx/superfx.h"
#include "core/game_quirks.h"
#include "core/io/io_tables.h"
#include "core/memory.h"

#include <gtest/gtest.h>
#include <map>
#include <random>

namespace tavro {
namespace {

using Registers = std::map<int, u16>;

// Bits of the low status byte at $3030. status() returns the whole byte, so a test that expects Z
// | C also expects go to be clear.
constexpr u8 Z = 0x02, C = 0x04, S = 0x08, V = 0x10, go = 0x20;
constexpr u8 romAndRam = 0x18;

// The helpers use the chip's registers through the I/O handlers, as the console does, so the
// handlers must be installed first. They are static because expectResults calls them from outside
// a test.
struct SuperFx : testing::Test {
    void SetUp() override {
        installSuperFxReadHandlers();
        installSuperFxWriteHandlers();
    }

    static u16 reg(int n) { return makeWord(readIoRegister(0x3000 + 2 * n), readIoRegister(0x3001 + 2 * n)); }
    static u8 status() { return readIoRegister(0x3030); }

    // The low byte has to go first: for R15 the write of the high byte starts the job, and the
    // address must be complete by then.
    static void setReg(int n, u16 value) {
        writeIoRegister(0x3000 + 2 * n, lowByte(value));
        writeIoRegister(0x3001 + 2 * n, highByte(value));
    }

    // Zeros, which are STOP, follow the program. The console may write the status before it starts the job.
    static void start(const Bytes& program, const Registers& registers = {}, u8 screenMode = romAndRam,
                      int statusWritten = -1) {
        // The reset gives 0 to registers that the caller does not name, and cases rely on it, such
        // as SUB #1 giving 0xFFFF. It also undoes earlier register writes, so extra ones belong
        // after start().
        resetSuperFx();
        std::ranges::fill(romBuffer.first(bankSize), 0);
        std::ranges::copy(program, romBuffer.begin());
        writeIoRegister(0x303A, screenMode);
        for (const auto& [n, value] : registers)
            setReg(n, value);
        if (statusWritten >= 0)
            writeIoRegister(0x3030, static_cast<u8>(statusWritten));
        // R15 goes last because it starts the job, with screen mode, registers and flags in place.
        // The program waits for a slice, so a test can still set $3031 or $3038 in between.
        setReg(15, 0);
    }

    static void run(const Bytes& program, const Registers& registers = {}, u8 screenMode = romAndRam,
                    int statusWritten = -1) {
        start(program, registers, screenMode, statusWritten);
        runSuperFxSliceMainLoop();
    }
};

// A row of the tables below. Registers missing from after are not checked, and flags of -1 leave
// the status unchecked, while 0 demands that no flag is set.
struct Case {
    const char* name;
    Bytes program;
    Registers before;
    Registers after;
    int flags = -1;
    int statusWritten = -1; // by the console before the job
};

// Each program runs to its STOP and leaves the registers, and the status when given, that the case names.
template <std::size_t count>
void expectResults(const Case (&cases)[count]) {
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SuperFx::run(test.program, test.before, romAndRam, test.statusWritten);
        // If go is still set, the slice ended before the STOP and the values below belong to a job
        // in progress.
        EXPECT_FALSE(SuperFx::status() & go);
        for (const auto& [n, value] : test.after)
            EXPECT_EQ(SuperFx::reg(n), value) << "R" << n;
        if (test.flags >= 0) {
            EXPECT_EQ(SuperFx::status(), test.flags);
        }
    }
}

// R15 reads as the address of the next byte: in "R15 as source" the TO R2 at 1 gives 2 and the ADD
// R15 at 6 gives 7. A STOP at n leaves n + 2, so the one at $40 ends with R15 = $42. The byte
// after a jump runs before the target does, which is how a jump to that same byte counts R1 to 2.
TEST_F(SuperFx, InstructionsGiveHandComputedResults) {
    // $6F (SUB R15) borrows and $60 (SUB R0) does not: they set the carry for what follows.
    const Case cases[] = {
        {"ADD carries", {0x51}, {{0, 0xFFFF}, {1, 1}}, {{0, 0}}, Z | C},
        {"ADD overflows", {0x51}, {{0, 0x7FFF}, {1, 1}}, {{0, 0x8000}}, S | V},
        {"ADC", {0x60, 0xB1, 0x3D, 0x52}, {{1, 0x7FFF}}, {{0, 0x8000}}, S | V},
        {"ALT1 then ALT2 is ADC #n", {0x60, 0x3D, 0x3E, 0x55, 0x55}, {{5, 100}}, {{0, 106}}, 0},
        {"SUB borrows", {0x3E, 0x61}, {}, {{0, 0xFFFF}}, S},
        {"SUB overflows", {0x61}, {{0, 0x8000}, {1, 1}}, {{0, 0x7FFF}}, C | V},
        {"SBC", {0x6F, 0xB1, 0x3D, 0x62}, {{1, 5}, {2, 3}}, {{0, 1}}, C},
        {"CMP", {0x13, 0x3F, 0x61}, {{0, 7}, {1, 7}, {3, 9}}, {{0, 7}, {3, 9}}, Z | C},
        {"INC and DEC keep the carry", {0x60, 0xD3, 0x3E, 0xE4}, {{3, 0xFFFF}}, {{3, 0}, {4, 0xFFFF}}, S | C},
        {"LSR", {0x03}, {{0, 0x8001}}, {{0, 0x4000}}, C},
        {"ASR", {0x96}, {{0, 0xFFFF}}, {{0, 0xFFFF}}, S | C},
        {"DIV2", {0x3D, 0x96, 0x21, 0x3D, 0x96}, {{0, 0xFFFF}, {1, 0xFFFD}}, {{0, 0}, {1, 0xFFFE}}, S | C},
        {"ROL, ROR", {0x04, 0x21, 0x97}, {{0, 0x8000}, {1, 1}}, {{0, 0}, {1, 0x8000}}, S | C},
        {"SWAP, NOT, SEX", {0x11, 0x4D, 0x12, 0x4F, 0x95}, {{0, 0x1280}}, {{0, 0xFF80}, {1, 0x8012}, {2, 0xED7F}}, S},
        {"LOB, HIB", {0x11, 0x9E, 0xC0}, {{0, 0x80F0}}, {{0, 0x80}, {1, 0xF0}}, S},
        {"AND, BIC",
         {0x12, 0x71, 0x13, 0x3D, 0x71, 0x14, 0x3E, 0x76, 0x3F, 0x76},
         {{0, 0x123C}, {1, 0x0FF0}},
         {{2, 0x0230}, {3, 0x100C}, {4, 4}, {0, 0x1238}},
         0},
        {"OR, XOR",
         {0x12, 0xC1, 0x13, 0x3D, 0xC1, 0x14, 0x3E, 0xC6, 0x3F, 0xC6},
         {{0, 0x123C}, {1, 0x0FF0}},
         {{2, 0x1FFC}, {3, 0x1DCC}, {4, 0x123E}, {0, 0x123A}},
         0},
        {"MERGE's sign is for BMI and the status alike",
         {0x70, 0x0B, 2, 0x01, 0xD1, 0x00},
         {{7, 0x8000}, {8, 0x0100}},
         {{0, 0x8001}, {1, 0}},
         Z | C | S | V},
        {"MULT, UMULT",
         {0x12, 0x81, 0x13, 0x3D, 0x81, 0x14, 0x3E, 0x8F, 0x3F, 0x8F},
         {{0, 0x1280}, {1, 0x34FF}},
         {{2, 0x0080}, {3, 0x7F80}, {4, 0xF880}, {0, 0x0780}},
         0},
        {"FMULT", {0x9F}, {{0, 0xFFFF}, {6, 1}, {4, 9}}, {{0, 0xFFFF}, {4, 9}}, S | C},
        {"LMULT", {0x3D, 0x9F}, {{0, 0x1234}, {6, 0x100}}, {{0, 0x12}, {4, 0x3400}}, 0},
        {"IBT, IWT", {0xA2, 0x80, 0x3F, 0xF3, 0x34, 0x12}, {}, {{2, 0xFF80}, {3, 0x1234}}},
        {"an odd word lies backwards",
         {0x31, 0x13, 0x3D, 0x42, 0x14, 0x41},
         {{0, 0xABCD}, {1, 0x1235}, {2, 0x1234}},
         {{3, 0xAB}, {4, 0xABCD}}},
        {"SMS, STB, LM",
         {0x3E, 0xA1, 0xFF, 0x3D, 0x32, 0x3D, 0xF3, 0xFE, 0x01},
         {{0, 0x77}, {1, 0x1234}, {2, 0x1FF}},
         {{3, 0x7734}}},
        {"SM R15, LMS", {0x3E, 0xFF, 0x10, 0x00, 0x3D, 0xA3, 0x08}, {}, {{3, 2}}},
        {"SBK stays in the bank of the load",
         {0x41, 0xB2, 0x3E, 0xDF, 0xB3, 0x90, 0x14, 0x41, 0xB6, 0x3E, 0xDF, 0x15, 0x41},
         {{1, 0x4000}, {2, 5}, {3, 0xBEEF}},
         {{4, 0}, {5, 0xBEEF}}},
        {"the GETB forms",
         {0xAE, 0x0E, 0xDE, 0x11, 0xEF, 0x12, 0x3D, 0xEF, 0x13, 0x3E, 0xEF, 0x3F, 0xEF, 0x00, 0x00, 0xF0},
         {{0, 0x1234}},
         {{1, 0xF0}, {2, 0xF034}, {3, 0x12F0}, {0, 0xFFF0}}},
        {"ROMB waits for R14",
         {0xAE, 1, 0xB1, 0x3F, 0xDF, 0x12, 0xEF, 0x2E, 0x1E, 0x13, 0xEF},
         {{1, 0x85}},
         {{2, 1}, {3, 0}}},
        {"MOVE, MOVES", {0x23, 0x14, 0x25, 0xB6}, {{3, 7}, {6, 0x80}}, {{4, 7}, {5, 0x80}}, V},
        {"a move through an ALT prefix", {0x23, 0x3D, 0x15, 0x53}, {{3, 7}}, {{5, 7}, {0, 7}}},
        {"R15 as source", {0x2F, 0x12, 0xBF, 0x13, 0x3E, 0x50, 0x5F}, {}, {{2, 2}, {3, 6}, {0, 7}}},
        {"WITH R15, TO R15 runs a byte twice", {0x2F, 0x1F, 0xD1}, {}, {{1, 2}}},
        {"so does BRA 0", {0x05, 0, 0xD1}, {}, {{1, 2}}},
        {"a delay slot's operand comes from the target", {0x05, 2, 0xA1, 0x11, 0x22, 0xD2}, {}, {{1, 0x22}, {2, 1}}},
        {"a prefix reaches a branch's delay slot", {0x15, 0x08, 9, 0x51}, {{1, 3}}, {{5, 3}, {0, 0}}},
        {"but not a jump's", {0x15, 0x9B, 0x51}, {{1, 3}, {11, 9}}, {{5, 0}, {0, 3}, {15, 11}}},
        {"TO and FROM in a delay slot after WITH are moves", {0x23, 0x05, 1, 0x14}, {{3, 7}}, {{4, 7}}},
        {"WITH R15, FROM jumps to the moved value",
         {0x2F, 0xB3, 0xD1, 0xD2},
         {{3, 0x40}},
         {{1, 1}, {2, 0}, {15, 0x42}}},
        {"LOOP, LINK", {0x3C, 0xD1, 0x94}, {{12, 5}}, {{1, 5}, {12, 0}, {11, 7}}},
        {"TO R15 jumps", {0x1F, 0x51, 0xD2, 0xD3}, {{1, 0x40}}, {{2, 1}, {3, 0}, {15, 0x42}}},
        {"but only when R15 was written", {0x1F, 0xD1, 0x2F, 0xD1, 0xD2}, {}, {{1, 2}, {2, 1}, {15, 7}}},
        {"a nested STOP ends one byte later", {0x3D, 0x00}, {}, {{15, 4}}},
        {"the program counter wraps in its bank", {0xFF, 0xFF, 0xFF, 0x01}, {}, {{15, 1}}},
    };
    // In "LOOP, LINK" the LOOP at 0 counts R12 down from 5 and goes back to R13 = 0 until it
    // reaches 0, with INC R1 in its delay slot, so R1 ends at 5. LINK #4 at 2 then puts 3 + 4 = 7
    // in R11. In "MULT, UMULT" the low bytes $80 and $FF are -128 and -1 for MULT, giving $0080,
    // and 128 x 255 = $7F80 for UMULT.
    expectResults(cases);
}

// A program with some of its bytes far from the start; the gaps are NOPs.
Bytes placed(std::initializer_list<std::pair<std::size_t, Bytes>> pieces) {
    Bytes program;
    for (const auto& [offset, bytes] : pieces) {
        // Grows only when needed, so the pieces may come in any order. The filler is NOP, unlike
        // the zeros of start(), because a zero would stop the job in the gap.
        if (program.size() < offset + bytes.size())
            program.resize(offset + bytes.size(), 0x01);
        std::ranges::copy(bytes, program.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    return program;
}

// In "the farthest branches" the BRA at 0 counts from 2 and adds 127 to reach 129; the one at 130
// counts from 132 and subtracts 128 to reach 4. The STOP at 5 leaves R15 = 7. In "IWT R15 then
// IBT" the opcode $A1 sits in the delay slot and takes its operand $22 from the target, $1000.
TEST_F(SuperFx, EdgeCasesOfFlagsAndFlowGiveHandComputedResults) {
    // $60 (SUB R0, with R0 = 0) leaves the carry set; a fresh chip has it clear.
    const Case cases[] = {
        {"ADD of two sign bits", {0x51}, {{0, 0x8000}, {1, 0x8000}}, {{0, 0}}, Z | C | V},
        {"ADC of 0xFFFF, 0 and the carry", {0x60, 0xB1, 0x3D, 0x52}, {{1, 0xFFFF}}, {{0, 0}}, Z | C},
        {"ADD #0 copies and clears carry and overflow",
         {0x61, 0xB0, 0x12, 0x3E, 0x50},
         {{0, 0x8000}, {1, 1}},
         {{0, 0x7FFF}, {2, 0x7FFF}},
         0},
        {"SUB #0 copies and sets the carry", {0x12, 0x3E, 0x60}, {{0, 0x8000}}, {{2, 0x8000}}, S | C},
        {"SBC of equals without the carry", {0xB1, 0x3D, 0x62}, {{1, 5}, {2, 5}}, {{0, 0xFFFF}}, S},
        {"SBC with the carry is SUB", {0x60, 0xB1, 0x3D, 0x62}, {{1, 0x8000}, {2, 1}}, {{0, 0x7FFF}}, C | V},
        {"INC and DEC R14 move GETB", {0xDE, 0xDE, 0xEE, 0xEF, 0x00, 0x77}, {{14, 4}}, {{14, 5}, {0, 0x77}}},
        {"ADD R15", {0x01, 0x5F}, {{0, 10}}, {{0, 12}}, 0},
        {"ADD R15 in a delay slot adds the target", {0x05, 0x02, 0x5F, 0x01, 0x00}, {{0, 10}}, {{0, 14}}},
        {"FROM R15, TO R2, ALT2, ADD #0", {0xBF, 0x12, 0x3E, 0x50}, {}, {{2, 4}, {0, 0}}, 0},
        {"WITH R3, ALT1, ADC R4", {0x60, 0x23, 0x3D, 0x54}, {{3, 10}, {4, 20}}, {{3, 31}, {0, 0}}, 0},
        {"ASR keeps the sign", {0x96}, {{0, 0x8001}}, {{0, 0xC000}}, S | C},
        {"SEX keeps carry and overflow",
         {0x13, 0x61, 0xB4, 0x95},
         {{0, 0x8000}, {1, 1}, {4, 0x127F}},
         {{3, 0x7FFF}, {0, 0x007F}},
         C | V},
        {"XOR #15", {0x3F, 0xCF}, {{0, 0x000F}}, {{0, 0}}, Z},
        {"MERGE with no bit of the top nibbles", {0x70}, {{7, 0x0F00}, {8, 0x0F00}}, {{0, 0x0F0F}}, 0},
        {"MERGE of low bits", {0x70}, {{7, 0x0100}, {8, 0x0200}}, {{0, 0x0102}}, 0},
        {"MERGE ignores FROM",
         {0xB3, 0x15, 0x70},
         {{3, 0xFFFF}, {7, 0x1200}, {8, 0x3400}},
         {{5, 0x1234}, {0, 0}, {3, 0xFFFF}},
         Z | C},
        {"MULT of -128", {0x12, 0x81, 0x13, 0x83}, {{0, 0x80}, {1, 0x80}, {3, 0x7F}}, {{2, 0x4000}, {3, 0xC080}}, S},
        {"FMULT of two sign bits", {0x9F}, {{0, 0x8000}, {6, 0x8000}}, {{0, 0x4000}}, 0},
        {"FMULT of 1 and -32768", {0x9F}, {{0, 1}, {6, 0x8000}}, {{0, 0xFFFF}}, S | C},
        {"FMULT squares R6", {0xB6, 0x9F}, {{6, 0x4000}}, {{0, 0x1000}}, 0},
        // $1234 x -$100 = $FFEDCC00
        {"LMULT into R4 leaves the high word there",
         {0x14, 0x3D, 0x9F},
         {{0, 0x1234}, {6, 0xFF00}},
         {{4, 0xFFED}, {0, 0x1234}},
         S | C},
        // -1 x $800 = $FFFFF800
        {"LMULT with R4 for both", {0x24, 0x3D, 0x9F}, {{4, 0xFFFF}, {6, 0x0800}}, {{4, 0xFFFF}}, S | C},
        // $C030: a bit in the top nibbles (Z), bits 15 (S), 14 (V) and 5 (C)
        {"MERGE's sign in the status", {0x70}, {{7, 0xC0FF}, {8, 0x30FF}}, {{0, 0xC030}}, Z | C | S | V},
        // BGE is taken (S and V both set) past INC R1; BLT is not, and INC R2 runs.
        {"MERGE's sign for BGE and BLT",
         {0x70, 0x06, 2, 0x01, 0xD1, 0x07, 2, 0x01, 0xD2, 0x00},
         {{7, 0xC0FF}, {8, 0x30FF}},
         {{1, 0}, {2, 1}}},
        {"a first job that sets no flag shows none",
         {0xA1, 0x05, 0xF2, 0x34, 0x12, 0x23, 0x14},
         {{3, 7}},
         {{1, 5}, {2, 0x1234}, {4, 7}},
         0},
        {"the console's flags are the job's", {0xA1, 0x05}, {}, {{1, 5}}, Z | C | S | V, Z | C | S | V},
        {"ROL shifts in the console's carry", {0x04}, {{0, 0x4000}}, {{0, 0x8001}}, S, C},
        {"LOOP from 0 jumps", {0x3C, 0x01, 0xD1}, {{13, 8}}, {{12, 0xFFFF}, {1, 0}}, S},
        {"the farthest branches",
         placed({{0, {0x05, 0x7F}}, {129, {0xD1, 0x05, 0x80, 0x01}}, {4, {0xD2, 0x00}}}),
         {},
         {{1, 1}, {2, 1}, {15, 7}}},
        {"a word at the end of a bank",
         {0x3D, 0x31, 0xB2, 0x3D, 0x34, 0x3D, 0xF3, 0xFF, 0xFF},
         {{0, 0x12}, {1, 0xFFFF}, {2, 0x34}, {4, 0xFFFE}},
         {{3, 0x3412}}},
        {"IWT R15 then IBT",
         placed({{0, {0xFF, 0x00, 0x10, 0xA1}}, {0x1000, {0x22, 0x00}}}),
         {},
         {{1, 0x22}, {15, 0x1003}}},
        {"WITH R3, TO R15 jumps to R3", {0x23, 0x1F, 0xD1}, {{3, 8}}, {{1, 1}, {15, 10}}},
        {"after WITH R15 and an ALT prefix, TO is a prefix again",
         {0x2F, 0x3D, 0x12, 0x51},
         {{1, 10}},
         {{2, 14}, {0, 0}, {15, 6}}},
        {"TO reaches neither LOOP nor its delay slot",
         {0x15, 0x3C, 0x51},
         {{12, 1}, {1, 3}},
         {{12, 0}, {5, 0}, {0, 3}}},
        {"ALT2 changes nothing for INC", {0x3E, 0xD1}, {}, {{1, 1}}, 0},
        {"FROM R15 twice", {0xBF, 0xBF, 0x12, 0x50}, {}, {{2, 4}, {0, 0}}},
        {"TO R14 moves GETB",
         placed({{0, {0x33, 0x1E, 0x43, 0xEF, 0x00}}, {8, {0x66}}}),
         {{0, 8}, {3, 0x20}},
         {{14, 8}, {0, 0x66}}},
    };
    // A word at an odd address has its high byte just below: LM from $FFFF takes $12 there and $34
    // from $FFFE, and stays in the bank. FMULT keeps the high word of the product and puts bit 15
    // in the carry, so 1 x -32768 = $FFFF8000 gives $FFFF with the carry set.
    expectResults(cases);
}

TEST_F(SuperFx, AWriteOfTheStatusReplacesTheFlagsOfTheJobBefore) {
    run({0x61}, {{0, 0x8000}, {1, 1}}); // SUB R1 overflows and does not borrow
    ASSERT_EQ(status(), C | V);
    // start() is not called again, so R0 = $7FFF and R1 = 1 are still there for the second job.
    writeIoRegister(0x3030, 0);
    romBuffer[0x10] = 0x3D; // BIC R1, which leaves carry and overflow alone
    romBuffer[0x11] = 0x71;
    setReg(15, 0x10);
    runSuperFxSliceMainLoop();
    EXPECT_EQ(reg(0), 0x7FFE);
    // The result of BIC is positive and not zero, so Z and S are clear anyway; a 0 here shows that
    // C and V did not outlive the write.
    EXPECT_EQ(status(), 0);
}

TEST_F(SuperFx, CacheSetsItsBaseOnceAndOnlyWhenItChanges) {
    // At 0 the base is already 0; at $12 it becomes $10; at $25 it stays.
    run(placed({{0, {0x02}}, {0x12, {0x02}}, {0x25, {0x02, 0x00}}}));
    // The base is a multiple of 16. The last CACHE lies at $25, so $20 here would mean that it had
    // moved the base again.
    EXPECT_EQ(makeWord(readIoRegister(0x303E), readIoRegister(0x303F)), 0x10);
}

TEST_F(SuperFx, AStopInATakenBranchsDelaySlotLeavesTheByteAfterTheTarget) {
    // BRA at 0 leads to 6, and the STOP at 2 is its delay slot. INC R1 at 6 is passed over, and
    // R15 ends at 8.
    run({0x05, 0x04, 0x00, 0x00, 0x00, 0x00, 0xD1, 0xD2});
    EXPECT_EQ(reg(15), 8);
    // Setting go without a new R15 resumes the job, and the write itself runs a slice, so no call
    // follows.
    writeIoRegister(0x3030, go); // runs from the byte at 7
    EXPECT_EQ(reg(1), 0);
    EXPECT_EQ(reg(2), 1);
}

// An example is 3 - 5: it borrows, so S is set and C, V and Z are clear. BLT, BNE, BMI, BCC and
// BVC are then taken, besides BRA.
TEST_F(SuperFx, EachBranchFollowsItsFlags) {
    // After R0 - R1. One letter for each of BRA, BGE, BLT, BNE, BEQ, BPL, BMI, BCC, BCS, BVC and BVS.
    const std::tuple<u16, u16, std::string> cases[] = {
        {5, 5, "TT..TT..TT."},
        {3, 5, "T.TT..TT.T."},
        {0x8000, 1, "T.TT.T..T.T"},
        {0x7FFF, 0xFFFF, "TT.T..TT..T"},
    };
    for (const auto& [left, right, expected] : cases) {
        std::string taken;
        for (u8 opcode = 0x05; opcode <= 0x0F; ++opcode) {
            // The branch at 1 counts from 3, so when taken it lands on the STOP at 5 and skips INC
            // R2. The NOP at 3 is the delay slot and runs either way. R2 = 0 therefore means
            // taken.
            run({0x61, opcode, 2, 0x01, 0xD2}, {{0, left}, {1, right}});
            taken += reg(2) == 0 ? 'T' : '.';
        }
        EXPECT_EQ(taken, expected) << left << " - " << right;
    }
}

TEST_F(SuperFx, ControlRegistersKeepWhatTheyHaveRoomFor) {
    start({});
    Bytes seen;
    for (u16 address = 0x3032; address <= 0x303F; ++address) {
        // After $FF is written, $3033 lacks its bottom bit, $303B reads $20 and $303C keeps two
        // bits, enough for the four banks of the chip's RAM.
        writeIoRegister(address, 0xFF);
        seen.push_back(readIoRegister(address));
    }
    EXPECT_EQ(seen, (Bytes{0, 0xFE, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x20, 3, 0, 0xFF, 0xFF}));
}

TEST_F(SuperFx, TheConsolesAltModeHoldsUntilAnAltPrefixEnds) {
    start({0x55, 0x55, 0x3E, 0x01, 0x55}, {{5, 100}});
    // Under $02, the ALT2 mode, $55 is ADD #5 instead of ADD R5. The first two add 5 each, the NOP
    // uses up the $3E prefix, and the last $55 adds R5 = 100. The write must follow start(), whose
    // reset would undo it.
    writeIoRegister(0x3031, 0x02);
    runSuperFxSliceMainLoop();
    EXPECT_EQ(reg(0), 5 + 5 + 100);
}

TEST_F(SuperFx, GetcLoadsAColourByThePlotOptions) {
    // COLOR $A7, CMODE with high nibble and freeze high, GETC of the last byte, PLOT, and RPIX there.
    run({0xB5, 0x4E, 0xB4, 0x3D, 0x4E, 0xAE, 13, 0xDF, 0x4C, 0xE1, 0x3D, 0x4C, 0x00, 0x3C}, {{4, 0x0C}, {5, 0xA7}},
        romAndRam | 3);
    // GETC reads the $3C at 13. The high nibble option moves its 3 into the low nibble, and freeze
    // high keeps the A of $A7.
    EXPECT_EQ(reg(0), 0xA3);
}

TEST_F(SuperFx, LongJumpChangesBankAndCacheBaseAndRunsFromRam) {
    chipRam[bankSize + 0x8123] = 0xD1;
    chipRam[bankSize + 0x8124] = 0x02; // a CACHE that comes too late
    // LJMP takes the bank from R8 and the address from R0. $F1 loses its top bit and reads back as
    // $71, bank 1 of the chip's RAM. INC R2 is the delay slot. The cache base is the target
    // rounded down to a multiple of 16.
    run({0x3D, 0x98, 0xD2}, {{0, 0x8123}, {8, 0x01F1}});
    EXPECT_EQ(reg(1), 1);
    EXPECT_EQ(reg(2), 1);
    EXPECT_EQ(readIoRegister(0x3034), 0x71);
    EXPECT_EQ(makeWord(readIoRegister(0x303E), readIoRegister(0x303F)), 0x8120);
}

TEST_F(SuperFx, PlotsByItsOptions) {
    struct Plot {
        u8 depth, options, colour;
        u16 x, y;
        Bytes how;
        u8 result;
    };
    const Plot plots[] = {
        {1, 0x00, 0x10, 0, 0, {0x4C}, 0x0F}, // transparent
        {1, 0x01, 0x10, 0, 0, {0x4C}, 0x00}, // opaque
        {1, 0x02, 0x21, 0, 0, {0x4C}, 0x01}, // dither, even
        {2, 0x02, 0x21, 0x101, 0x200, {0x4C}, 0x02},
        {0, 0x02, 0x12, 0, 1, {0x4C}, 0x01},
        {3, 0x02, 0x21, 1, 0, {0x4C}, 0x21}, // 256 colours dither only when nested
        {3, 0x02, 0x21, 1, 0, {0x13, 0x4C}, 0x12},
        {3, 0x04, 0xA7, 9, 9, {0x4C}, 0xAA},                               // high nibble
        {3, 0x08, 0x37, 9, 9, {0x4C}, 0x07},                               // freeze high
        {3, 0x01, 0x00, 0, 0, {0x3E, 0x4C}, 0xF0},                         // ALT2: four planes
        {3, 0x00, 0x30, 2, 3, {0xA6, 0x08, 0xB6, 0x3D, 0x4E, 0x4C}, 0xFF}, // freeze high tests the low nibble
        {3, 0x00, 0x31, 2, 3, {0xA6, 0x08, 0xB6, 0x3D, 0x4E, 0x4C}, 0x31},
        {1, 0x01, 0x01, 0, 128, {0x4C}, 0xFF}, // below the screen
        {1, 0x11, 0x01, 0, 128, {0x4C}, 0x01}, // which the sprite layout does not have
    };
    for (const Plot& plot : plots) {
        // A background of ones makes an undrawn pixel read as the highest colour, $0F with four
        // planes and $FF with eight, which tells a transparent zero from an opaque one.
        std::ranges::fill(chipRam, 0xFF);
        // The options come before the colour because COLOR applies them: with high nibble set, $A7
        // is kept as $AA. The rows that start with $A6 change the options afterwards, so the
        // colour stays as it was loaded.
        Bytes program{0xB4, 0x3D, 0x4E, 0xB5, 0x4E}; // CMODE R4, COLOR R5
        program.insert(program.end(), plot.how.begin(), plot.how.end());
        program.insert(program.end(), {0xE1, 0x3D, 0x4C}); // back one pixel, RPIX
        run(program, {{1, plot.x}, {2, plot.y}, {4, plot.options}, {5, plot.colour}}, romAndRam | plot.depth);
        EXPECT_EQ(reg(0), plot.result) << "case " << &plot - plots;
        EXPECT_EQ(reg(1), plot.x) << "RPIX leaves R1 where PLOT stepped it";
        EXPECT_EQ(status() & (Z | S), plot.result == 0 ? Z : 0) << "the sign of a colour is clear";
    }
}

TEST_F(SuperFx, AScreenPastTheEndOfRamWraps) {
    start({0x4E, 0x4C}, {{0, 1}, {1, 248}, {2, 191}}, romAndRam | 0x23);
    writeIoRegister(0x3038, 255);
    runSuperFxSliceMainLoop();
    EXPECT_EQ(chipRam[(255 * 1024 + 767 * 64 + 14) % (256 * 1024)], 0x80);
}

TEST_F(SuperFx, SlicesEndAtTheFirstBranchPastTheirBudget) {
    const Bytes counting{0xD1, 0x05, 0xFD, 0x01}; // INC R1, BRA with NOP: two a turn
    // The flag is a global that outlives a test, so each half sets the value it needs.
    quirks.superFxSpeedLimitFlag = true;
    run(counting, {}, 0x08);
    EXPECT_EQ(reg(1), 0) << "no access to ROM";
    writeIoRegister(0x303A, romAndRam);
    writeIoRegister(0x3030, go);
    EXPECT_EQ(reg(1), 176) << "the write runs a slice";
    writeIoRegister(0x3039, 1);
    runSuperFxSliceMainLoop();
    EXPECT_EQ(reg(1), 176 + 351);

    quirks.superFxSpeedLimitFlag = false;
    start(counting);
    runSuperFxSliceStepLoop();
    EXPECT_EQ(reg(1), 201);
}

TEST_F(SuperFx, TheIrqBitStaysForFourReadsAfterALongJobAndNoneAfterAShortOne) {
    for (const bool limited : {false, true}) {
        quirks.superFxSpeedLimitFlag = limited;
        // The job is one NOP both times, and what differs is the flag. Reading $3031 is what uses
        // up the bit, so the loop below ends after four reads with the limit and at the first
        // without it.
        run({0x01});
        int reads = 0;
        while (readIoRegister(0x3031) & 0x80)
            ++reads;
        EXPECT_EQ(reads, limited ? 4 : 0);
    }
}

TEST_F(SuperFx, EndlessJobsGoOnInSmallSlices) {
    // The first program is JMP R8 with R8 = 0 and INC R1 in the delay slot, the second an ALT1 and
    // a BRA back to 0. Neither meets a STOP, so go must outlast the slice.
    for (const Bytes& program : {Bytes{0x98, 0xD1}, Bytes{0x3D, 0x05, 0xFD, 0x3D}}) {
        run(program);
        EXPECT_TRUE(status() & go);
    }
    run({0x98, 0xD1});
    const u16 before = reg(1);
    runSuperFxSliceMainLoop();
    setReg(15, 0); // starting it again earns nothing
    writeIoRegister(0x3030, go);
    // Counts the turns since before was read: those of one slice, with none added by the restart.
    // The cast to 16 bits keeps the difference right even if R1 wrapped.
    EXPECT_EQ(static_cast<u16>(reg(1) - before), 4096);
}

TEST_F(SuperFx, AStateKeepsPositionsThatLieInOtherBanks) {
    // IBT points R14 at 1 and LDW reads RAM at $100, both in bank 0; then ROMB and RAMB select
    // bank 3 and the job stops.
    run({0xAE, 0x01, 0x41, 0xB2, 0x3F, 0xDF, 0xB2, 0x3E, 0xDF, 0x00, 0x01, 0xEF, 0x90}, {{1, 0x100}, {2, 3}});
    Bytes block(superFxStateSize);
    writeSuperFxState(block);
    // Positions are stored relative to the selected bank, here 3 * $10000, so a place in bank 0
    // comes out negative: $100 - $30000 = -$2FF00.
    EXPECT_EQ(loadLe<i32>(&block[0x78]), 0x100 - 0x30000);
    EXPECT_EQ(loadLe<i32>(&block[0x84]), 0x001 - 0x30000);

    resetSuperFx();
    readSuperFxState(block);
    // The job goes on behind its STOP: GETB delivers the 1 at ROM address 1, and SBK stores it at
    // $100, both still in bank 0.
    writeIoRegister(0x3030, go);
    EXPECT_EQ(chipRam[0x100], 0x01);
}

TEST_F(SuperFx, EachBankIsWhereTheMapPutsIt) {
    // The program IBT R1, #k (then STOP) is put where bank and address should lead.
    constexpr std::size_t ram = 4 * megabyte;
    // Banks $01 and $BF lie at $10000 times their low bits: $01:8000 is $18000. $45 and $C2 go in
    // steps of $20000 with $8000 added, so $45:0010 is $A8010. The top bit of a bank does not
    // count: $C2 goes where $42 would. $70 and $F1 lead to the chip's RAM, which follows the 4 MB
    // of ROM.
    const std::tuple<u8, u16, std::size_t> banks[] = {
        {0x01, 0x8000, 0x18000},
        {0x45, 0x0010, 0x8000 + 5 * 0x20000 + 0x10},
        {0x65, 0x0020, 0x20},
        {0x7A, 0x0024, 0x24},
        {0xC2, 0x0040, 0x8000 + 2 * 0x20000 + 0x40},
        {0xE5, 0x0028, 0x28},
        {0x70, 0x0030, ram + 0x30},
        {0xF1, 0x0030, ram + 0x10030},
        {0xBF, 0xFFF0, 0x3FFFF0},
    };
    u8 k = 0;
    for (const auto& [bank, address, place] : banks) {
        SCOPED_TRACE(bank);
        resetSuperFx();
        ++k;
        romBuffer[place] = 0xA1;
        romBuffer[place + 1] = k;
        romBuffer[place + 2] = romBuffer[place + 3] = 0x00;
        writeIoRegister(0x303A, romAndRam);
        // The bank must be in place before R15 is written, since that starts the job.
        writeIoRegister(0x3034, bank);
        setReg(15, address);
        runSuperFxSliceMainLoop();
        EXPECT_EQ(reg(1), k);
        // start() clears only the first 64 KB, so bytes placed further up have to be taken out by
        // hand.
        romBuffer[place] = romBuffer[place + 1] = 0x00;
    }
}

TEST_F(SuperFx, RombReadsTheBankOfTheMap) {
    // IWT R14 brings the ROM bank set by the console into play for GETB.
    const std::tuple<u8, u16, std::size_t> banks[] = {
        {0x03, 0x1234, 0x31234}, {0x41, 0x0042, 0x8000 + 0x20000 + 0x42}, {0x72, 0x0050, 4 * megabyte + 0x20050}};
    for (const auto& [bank, address, place] : banks) {
        SCOPED_TRACE(bank);
        start({0xFE, lowByte(address), highByte(address), 0xEF});
        romBuffer[place] = 0x5C;
        // Comes after start(), whose reset would undo it, and before the slice that runs IWT R14.
        // Bank $41 with R14 = $42 reads $8000 + $20000 + $42 = $28042.
        writeIoRegister(0x3036, bank);
        runSuperFxSliceMainLoop();
        EXPECT_EQ(reg(0), 0x5C);
        romBuffer[place] = 0;
    }
}

TEST_F(SuperFx, AStateHoldsEachFieldAtItsPlace) {
    // COLOR R4, CMODE R5, SUB R1 (carry and overflow), STOP; then the console's registers.
    run({0xB4, 0x4E, 0xB5, 0x3D, 0x4E, 0x61, 0x00, 0xD1}, {{0, 0x8000}, {1, 1}, {4, 0x5A}, {5, 0x13}});
    const std::pair<u16, u8> writes[] = {{0x3031, 0x01}, {0x3033, 0x03}, {0x3034, 0x05}, {0x3036, 0x06},
                                         {0x3037, 0x80}, {0x3038, 0x09}, {0x3039, 0x01}, {0x303A, 0x19},
                                         {0x303C, 0x02}, {0x303E, 0x34}, {0x303F, 0x12}};
    for (const auto& [address, value] : writes)
        writeIoRegister(address, value);
    Bytes block(superFxStateSize);
    writeSuperFxState(block);

    // Register n is at 4 * n, so R15 = 8 is at $3C. The status word at $40 has the $01 written to
    // $3031 but not the C and V that SUB left. The 3 written to $3033 is kept as 2 at $44, and $88
    // holds the $D1 behind the STOP, fetched but not run.
    const std::pair<std::size_t, u32> fields[] = {
        {0x00, 0x7FFF}, {0x04, 1},    {0x10, 0x5A},   {0x14, 0x13}, {0x3C, 8}, {0x40, 0x0100}, {0x44, 2},
        {0x48, 5},      {0x4C, 6},    {0x50, 0x80},   {0x54, 9},    {0x58, 1}, {0x5C, 0x19},   {0x64, 2},
        {0x68, 0x1234}, {0x6C, 0x5A}, {0x70, 0x13},   {0x7C, 0},    {0x80, 0}, {0x88, 0xD1},   {0x90, 4},
        {0xA0, 0},      {0xA4, 1},    {0xA8, 0x7FFF}, {0xAC, 0},    {0xB0, 1},
    };
    for (const auto& [offset, value] : fields)
        EXPECT_EQ(loadLe<u32>(&block[offset]), value) << "at " << offset;

    // After the reset, the second block can match only through what the load brought back, and
    // that includes the fields not listed above.
    resetSuperFx();
    readSuperFxState(block);
    Bytes again(superFxStateSize);
    writeSuperFxState(again);
    EXPECT_EQ(again, block);
}

TEST_F(SuperFx, RandomProgramsAndStatesStayInBounds) {
    std::mt19937 random(1);
    const auto scramble = [&](ByteSpan bytes) {
        std::ranges::generate(bytes, [&] { return static_cast<u8>(random()); });
    };
    // ROM and the chip's RAM lie one after the other in romBuffer, so one call fills both with
    // random code and data.
    scramble(romBuffer.first(4 * megabyte + chipRam.size()));
    Bytes block(superFxStateSize);
    for (int round = 0; round < 500; ++round) {
        scramble(block);
        readSuperFxState(block);
        // Both access bits are forced on so that the job can run from ROM and RAM alike; depth and
        // layout stay random.
        writeIoRegister(0x303A, static_cast<u8>(random() | romAndRam));
        writeIoRegister(0x3030, 0);
        setReg(15, static_cast<u16>(random()));
        runSuperFxSliceStepLoop();
        // $303C is the RAM bank, and there are four. The fixed seed gives the same rounds on each
        // run, so a failure can be repeated.
        ASSERT_LT(readIoRegister(0x303C), 4);
    }
}

} // namespace
} // namespace tavro
