/*
 * Compares the text of the 65816 and sound CPU disassemblers with expected spellings. The tests
 * put bytes and registers straight into the emulated memory and run no instruction. For the main
 * CPU's opcodes the expectations come from the assembler source carried inside the test cartridge,
 * elsewhere they are written out. Results have a fixed width, so shorter texts are padded with
 * blanks.
 */
#include "tools/debugger/disassembler.h"

#include "base/text.h"
#include "core/cpu/registers.h"
#include "sound/spc/sound_cpu.h"
#include "support/bare_bus.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace tavro::test {
namespace {

using namespace debugger;

std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

TEST(Disassembler, AgreesWithTheAssemblerOnEveryMainCpuOpcode) {
    const Bytes image = cartridgeImage("debugger/opcodes");
    insertBareCartridge(plainCartridge, image);
    // The source text follows the 256 slots of 4 bytes, 0x400 in all.
    std::istringstream source(reinterpret_cast<const char*>(&image[0x400]));

    std::set<u8> opcodes;
    for (std::string line; std::getline(source, line);) {
        if (!line.starts_with("op {"))
            continue;
        const std::size_t comment = line.find("; ");
        // A comment in the source gives the disassembler's own spelling; without one, the text
        // between the braces is expected.
        const std::string expected =
            comment != line.npos ? line.substr(comment + 2) : line.substr(4, line.find('}') - 4);
        // The opcodes met so far number the slot: the tenth instruction is at offset 36. A
        // repeated opcode would leave the count behind, so the test stops there.
        const std::size_t offset = 4 * opcodes.size();
        EXPECT_EQ(disassembleMainCpu(0, static_cast<u16>(0x8000 + offset), Status::narrowIndex), padded(expected, 14));
        ASSERT_TRUE(opcodes.insert(image[offset]).second) << line;
    }
    EXPECT_EQ(opcodes.size(), 256u);
}

TEST(Disassembler, FollowsTheWidthFlagsAndWrapsInsideTheBank) {
    insertBareCartridge();
    // The branch at 7 counts from 9, and 9 - 16 wraps to $FFF9. The LDA at $FFFE takes its high
    // byte, $12, from address 0 of the same bank, not the $99 beyond it.
    place(workRam, 0x0000, {0x12, 0xA9, 0x34, 0x56, 0xA2, 0x34, 0x56, 0x80, 0xF0});
    place(workRam, 0xFFFE, {0xAD, 0x34, 0x99}); // the last is in the next bank
    EXPECT_EQ(disassembleMainCpu(0x7E, 1, Status::narrowAccumulator), "LDA #$34      ");
    EXPECT_EQ(disassembleMainCpu(0x7E, 4, Status::narrowAccumulator), "LDX #$5634    ");
    EXPECT_EQ(disassembleMainCpu(0x7E, 7, 0), "BRA $FFF9     ");
    EXPECT_EQ(disassembleMainCpu(0x7E, 0xFFFE, 0), "LDA $1234     ");
}

TEST(Disassembler, SpellsTheSoundCpusOperands) {
    // Branches count from the next instruction: $FD after three bytes at $0300 leads back to
    // $0300. Bit operands split a word, so $A123 is bit 5 of address $0123.
    const std::pair<Bytes, std::string> cases[] = {
        {{0x00}, "NOP"},
        {{0xB1}, "TCALL B"},
        {{0xE2, 0x12}, "SET1  $012,7"},
        {{0x03, 0x12, 0x00}, "BBS   B0  $012,$0303"},
        {{0xDE, 0x12, 0xFD}, "CBNE  $012+X,$0300"},
        {{0xFE, 0x80}, "DBNZ  Y,$0282"},
        {{0xAA, 0x23, 0xA1}, "MOV1  CF,mbit0123,5"},
        {{0x6A, 0xFF, 0xFF}, "AND1  CF,/(mb1FFF,7)"},
        {{0x8F, 0x12, 0x34}, "MOV   $034,#$12"},
        {{0xFA, 0x12, 0x34}, "MOV   ($034),($012)"},
        {{0xE9, 0x34, 0x12}, "MOV   X,1234"},
        {{0x1F, 0x34, 0x12}, "JMP   ($1234+X)"},
        {{0xD4, 0x12}, "MOV   $012+X,A"},
        {{0xC7, 0x12}, "MOV   ($012+X),A"},
    };
    for (const auto& [code, text] : cases) {
        place(soundCpuRam, 0x300, code);
        EXPECT_EQ(disassembleSoundCpu(0x300, 0), padded(text, 21));
    }
}

TEST(Disassembler, LogsTheSoundCpuWithItsPageAndFlagsAtTheEndOfItsRam) {
    // The operand is fetched from address 0 after the wrap, and the direct page flag turns $56
    // into $156.
    soundCpuRam[0xFFFF] = 0xE4;
    soundCpuRam[0x0000] = 0x56;
    soundCpuRegisters = {.soundCpuPc = 0xFFFF, .soundCpuA = 1, .soundCpuX = 2, .soundCpuY = 3, .soundCpuSp = 0xEF};
    soundCpuRegisters.setFullPsw(Psw::negative | Psw::directPage | Psw::carry);
    EXPECT_EQ(soundCpuLine(), "FFFF/E4 MOV   A,$156         A:01 X:02 Y:03 S:EF N+O-D+?-H-I-Z-C+");
}

} // namespace
} // namespace tavro::test
