/*
 * Builds the log line of the sound processor: address, opcode byte, the instruction as text,
 * registers and flags. A table gives the spelling for each opcode, and fillInForm puts the numbers
 * in. soundCpuLine passes the stopped processor's address and status to disassembleSoundCpu, which
 * reads the bytes from soundCpuRam, and then adds the flags as spelled out by flagsText. Operand
 * widths follow from the opcode here; the status decides only which direct page is shown.
 */
#include "tools/debugger/disassembler.h"

#include "base/text.h"
#include "sound/spc/sound_cpu.h"
#include "tools/debugger/instruction_form.h"

namespace tavro::debugger {
namespace {

// clang-format off
constexpr std::string_view instructionForms[256] = {
    /* 00 */ "NOP",                    "TCALL {call}",           "SET1 {dp},{bit}",        "BBS B{bit}  {dp},${rel2}",
    /* 04 */ "OR A,{dp}",              "OR A,${word}",           "OR A,(X)",               "OR A,({dp}+x)",
    /* 08 */ "OR A,#${byte}",          "OR ({dp2}),({dp})",      "OR1 CF,mbit{bits}",      "ASL {dp}",
    /* 0C */ "ASL ${word}",            "PUSH PSW",               "TSET1 ${word}",          "BRK",
    /* 10 */ "BPL ${rel}",             "TCALL {call}",           "CLR1 {dp},{bit}",        "BBC B{bit}  {dp},${rel2}",
    /* 14 */ "OR A,{dp}+X",            "OR A,${word}+X",         "OR A,${word}+Y",         "OR A,({dp})+Y",
    /* 18 */ "OR {dp2},#${byte}",      "OR (X),(Y)",             "DECW {dp}",              "ASL {dp}+X",
    /* 1C */ "ASL A",                  "DEC X",                  "CMP X,{word}",           "JMP (${word}+X)",
    /* 20 */ "CLRP",                   "TCALL {call}",           "SET1 {dp},{bit}",        "BBS B{bit}  {dp},${rel2}",
    /* 24 */ "AND A,{dp}",             "AND A,${word}",          "AND A,(X)",              "AND A,({dp}+x)",
    /* 28 */ "AND A,#${byte}",         "AND ({dp2}),({dp})",     "OR1 CF,/(mb{bits})",     "ROL {dp}",
    /* 2C */ "ROL ${word}",            "PUSH A",                 "CBNE {dp},${rel2}",      "BRA ${rel}",
    /* 30 */ "BMI ${rel}",             "TCALL {call}",           "CLR1 {dp},{bit}",        "BBC B{bit}  {dp},${rel2}",
    /* 34 */ "AND A,{dp}+X",           "AND A,${word}+X",        "AND A,${word}+Y",        "AND A,({dp})+Y",
    /* 38 */ "AND {dp2},#${byte}",     "AND (X),(Y)",            "INCW {dp}",              "ROL {dp}+X",
    /* 3C */ "ROL A",                  "INC X",                  "CMP X,{dp}",             "CALL ${word}",
    /* 40 */ "SETP",                   "TCALL {call}",           "SET1 {dp},{bit}",        "BBS B{bit}  {dp},${rel2}",
    /* 44 */ "EOR A,{dp}",             "EOR A,${word}",          "EOR A,(X)",              "EOR A,({dp}+x)",
    /* 48 */ "EOR A,#${byte}",         "EOR ({dp2}),({dp})",     "AND1 CF,mbit{bits}",     "LSR {dp}",
    /* 4C */ "LSR ${word}",            "PUSH X",                 "TCLR1 ${word}",          "PCALL {dp}",
    /* 50 */ "BVC ${rel}",             "TCALL {call}",           "CLR1 {dp},{bit}",        "BBC B{bit}  {dp},${rel2}",
    /* 54 */ "EOR A,{dp}+X",           "EOR A,${word}+X",        "EOR A,${word}+Y",        "EOR A,({dp})+Y",
    /* 58 */ "EOR {dp2},#${byte}",     "EOR (X),(Y)",            "CMPW YA,{dp}",           "LSR {dp}+X",
    /* 5C */ "LSR A",                  "MOV X,A",                "CMP Y,${word}",          "JMP ${word}",
    /* 60 */ "CLRC",                   "TCALL {call}",           "SET1 {dp},{bit}",        "BBS B{bit}  {dp},${rel2}",
    /* 64 */ "CMP A,{dp}",             "CMP A,${word}",          "CMP A,(X)",              "CMP A,({dp}+x)",
    /* 68 */ "CMP A,#${byte}",         "CMP ({dp2}),({dp})",     "AND1 CF,/(mb{bits})",    "ROR {dp}",
    /* 6C */ "ROR ${word}",            "PUSH Y",                 "DBNZ {dp},${rel2}",      "RET",
    /* 70 */ "BVS ${rel}",             "TCALL {call}",           "CLR1 {dp},{bit}",        "BBC B{bit}  {dp},${rel2}",
    /* 74 */ "CMP A,{dp}+X",           "CMP A,${word}+X",        "CMP A,${word}+Y",        "CMP A,({dp})+Y",
    /* 78 */ "CMP {dp2},#${byte}",     "CMP (X),(Y)",            "ADDW YA,{dp}",           "ROR {dp}+X",
    /* 7C */ "ROR A",                  "MOV A,X",                "CMP Y,{dp}",             "RET1",
    /* 80 */ "SETC",                   "TCALL {call}",           "SET1 {dp},{bit}",        "BBS B{bit}  {dp},${rel2}",
    /* 84 */ "ADC A,{dp}",             "ADC A,${word}",          "ADC A,(X)",              "ADC A,({dp}+x)",
    /* 88 */ "ADC A,#${byte}",         "ADC ({dp2}),({dp})",     "EOR1 CF,mbit{bits}",     "DEC {dp}",
    /* 8C */ "DEC ${word}",            "MOV Y,#${byte}",         "POP PSW",                "MOV {dp2},#${byte}",
    /* 90 */ "BCC ${rel}",             "TCALL {call}",           "CLR1 {dp},{bit}",        "BBC B{bit}  {dp},${rel2}",
    /* 94 */ "ADC A,{dp}+X",           "ADC A,${word}+X",        "ADC A,${word}+Y",        "ADC A,({dp})+Y",
    /* 98 */ "ADC {dp2},#${byte}",     "ADC (X),(Y)",            "SUBW YA,{dp}",           "DEC {dp}+X",
    /* 9C */ "DEC A",                  "MOV X,SP",               "DIV YA,X",               "XCN A",
    /* A0 */ "EI",                     "TCALL {call}",           "SET1 {dp},{bit}",        "BBS B{bit}  {dp},${rel2}",
    /* A4 */ "SBC A,{dp}",             "SBC A,${word}",          "SBC A,(X)",              "SBC A,({dp}+x)",
    /* A8 */ "SBC A,#${byte}",         "SBC ({dp2}),({dp})",     "MOV1 CF,mbit{bits}",     "INC {dp}",
    /* AC */ "INC ${word}",            "CMP Y,#${byte}",         "POP A",                  "MOV (X)+,A",
    /* B0 */ "BCS ${rel}",             "TCALL {call}",           "CLR1 {dp},{bit}",        "BBC B{bit}  {dp},${rel2}",
    /* B4 */ "SBC A,{dp}+X",           "SBC A,${word}+X",        "SBC A,${word}+Y",        "SBC A,({dp})+Y",
    /* B8 */ "SBC {dp2},#${byte}",     "SBC (X),(Y)",            "MOVW YA,{dp}",           "INC {dp}+X",
    /* BC */ "INC A",                  "MOV SP,X",               "DAS A",                  "MOV A,(X)+",
    /* C0 */ "DI",                     "TCALL {call}",           "SET1 {dp},{bit}",        "BBS B{bit}  {dp},${rel2}",
    /* C4 */ "MOV {dp},A",             "MOV ${word},A",          "MOV (X),A",              "MOV ({dp}+X),A",
    /* C8 */ "CMP X,#${byte}",         "MOV ${word},X",          "MOV1 mb{bits},CF",       "MOV {dp},Y",
    /* CC */ "MOV ${word},Y",          "MOV X,#${byte}",         "POP X",                  "MUL YA",
    /* D0 */ "BNE ${rel}",             "TCALL {call}",           "CLR1 {dp},{bit}",        "BBC B{bit}  {dp},${rel2}",
    /* D4 */ "MOV {dp}+X,A",           "MOV ${word}+X,A",        "MOV ${word}+Y,A",        "MOV ({dp})+Y,A",
    /* D8 */ "MOV {dp},X",             "MOV {dp}+Y,X",           "MOVW {dp},YA",           "MOV {dp}+X,Y",
    /* DC */ "DEC Y",                  "MOV A,Y",                "CBNE {dp}+X,${rel2}",    "DAA A",
    /* E0 */ "CLRV",                   "TCALL {call}",           "SET1 {dp},{bit}",        "BBS B{bit}  {dp},${rel2}",
    /* E4 */ "MOV A,{dp}",             "MOV A,${word}",          "MOV A,(X)",              "MOV A,({dp}+x)",
    /* E8 */ "MOV A,#${byte}",         "MOV X,{word}",           "NOT1 mb{bits},CF",       "MOV Y,{dp}",
    /* EC */ "MOV Y,${word}",          "NOTC",                   "POP Y",                  "SLEEP",
    /* F0 */ "BEQ ${rel}",             "TCALL {call}",           "CLR1 {dp},{bit}",        "BBC B{bit}  {dp},${rel2}",
    /* F4 */ "MOV A,{dp}+X",           "MOV A,${word}+X",        "MOV A,${word}+Y",        "MOV A,({dp})+Y",
    /* F8 */ "MOV X,{dp}",             "MOV X,{dp}+Y",           "MOV ({dp2}),({dp})",     "MOV Y,{dp}+X",
    /* FC */ "INC Y",                  "MOV Y,A",                "DBNZ Y,${rel}",          "STOP",
};
// clang-format on

constexpr FormWidths widths{.mnemonic = 6, .operand = 15};

// From bit 7 down.
std::string flagsText(u8 psw) {
    // Two characters for each flag, 16 in all, so the width never changes. A psw of 85 hex has
    // bits 7, 2 and 0 set and gives N+O-D-?-H-I+Z-C+.
    std::string text;
    for (const char letter : std::string_view("NOD?HIZC")) {
        text += {letter, psw & 0x80 ? '+' : '-'};
        // Brings the next flag to the top, the only bit tested. The result goes back into a u8, so
        // the bit pushed out is gone.
        psw <<= 1;
    }
    return text;
}

} // namespace

// Works out the numbers that a form could name and lets fillInForm pick the ones that this form
// does. Two operand bytes are read in any case, so for a shorter instruction some fields hold
// bytes of the code after it and go unused. fillInForm searches for a name together with both
// braces, which keeps {bit} apart from {bits}, {dp} from {dp2} and {rel} from {rel2}. The text has
// 21 characters, and the longest forms, BBS among them, need 20.
std::string disassembleSoundCpu(u16 pc, u8 psw) {
    // The sum is an int, and the cast wraps it at 64 KB: with pc at FFFF the operand is taken from
    // 0000. Without the cast the index would run on to 10000.
    const auto byte = [=](int index) { return soundCpuRam[static_cast<u16>(pc + index)]; };
    const u8 opcode = byte(0);
    // Low byte first, as the processor stores it: E5 34 12 is shown as MOV A,$1234.
    const u16 word = makeWord(byte(1), byte(2));
    // A direct-page operand is a single byte, and the flag supplies the address bit above it: E4
    // F2 is MOV A,$0F2 with the flag clear and MOV A,$1F2 with it set. The dollar sign is part of
    // this text, so the forms have none before {dp} and {dp2}.
    const std::string page = psw & Psw::directPage ? "$1" : "$0";
    // In forms with dp2 the source byte comes first: 8F 12 F2 is MOV $0F2,#$12 on page 0. The
    // opcode's upper bits can hold a number: 31 is TCALL 3, and 62 is SET1 for bit 3. bits splits
    // a word into 13 bits of address and 3 of bit number: A123 becomes 0123,5. Branches count from
    // the end of the instruction, so rel adds 2 and rel2, with its offset in the third byte, adds
    // 3: 6E 12 FD at 0500 goes to 0500 + 3 - 3 = 0500. The sums may leave 16 bits, so hexToText
    // must keep the lowest digits.
    return fillInForm(instructionForms[opcode], widths,
                      {
                          {"byte", hexToText(byte(1), 2)},
                          {"word", hexToText(word, 4)},
                          {"dp", page + hexToText(byte(1), 2)},
                          {"dp2", page + hexToText(byte(2), 2)},
                          {"call", hexToText(opcode >> 4, 1)},
                          {"bit", hexToText(opcode >> 5, 1)},
                          {"bits", hexToText(word & 0x1FFF, 4) + ',' + hexToText(word >> 13, 1)},
                          {"rel", hexToText(pc + 2 + static_cast<i8>(byte(1)), 4)},
                          {"rel2", hexToText(pc + 3 + static_cast<i8>(byte(2)), 4)},
                      });
}

// The registers are those before the instruction shown has run. soundCpuPsw goes to the
// disassembler, which tests nothing but the direct-page bit, while the flags at the end of the
// line come from fullPsw().
std::string soundCpuLine() {
    const SoundCpuRegisterBlock& cpu = soundCpuRegisters;
    // The disassembly brings its own padding, so A: needs no blank before it. The line has 65
    // characters, or 66 with the blank that showDebuggerLog adds, and so fits the log's 77
    // columns.
    return hexToText(cpu.soundCpuPc, 4) + '/' + hexToText(soundCpuRam[cpu.soundCpuPc], 2) + ' ' +
           disassembleSoundCpu(cpu.soundCpuPc, cpu.soundCpuPsw) + "A:" + hexToText(cpu.soundCpuA, 2) +
           " X:" + hexToText(cpu.soundCpuX, 2) + " Y:" + hexToText(cpu.soundCpuY, 2) +
           " S:" + hexToText(cpu.soundCpuSp, 2) + ' ' + flagsText(cpu.fullPsw());
}

} // namespace tavro::debugger
