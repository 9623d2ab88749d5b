/*
 * Builds the log line of the main processor: where it is stopped, the instruction there as text,
 * and its registers. A table with one form per opcode supplies the spelling, the bytes after the
 * opcode supply the numbers, and fillInForm joins the two. mainCpuLine takes the address and flags
 * from the stopped processor and hands them to disassembleMainCpu, which keeps no state and can be
 * asked about another address just as well. The flags are needed because the opcode alone does not
 * tell how long an immediate operand is.
 */
#include "tools/debugger/disassembler.h"

#include "base/text.h"
#include "core/bus/bus.h"
#include "core/cpu/registers.h"
#include "tools/debugger/instruction_form.h"

namespace tavro::debugger {
namespace {

// clang-format off
constexpr std::string_view instructionForms[256] = {
    /* 00 */ "BRK #${byte}",        "ORA (${byte},x)",     "COP #${byte}",        "ORA ${byte},s",
    /* 04 */ "TSB ${byte}",         "ORA ${byte}",         "ASL ${byte}",         "ORA [${byte}]",
    /* 08 */ "PHP",                 "ORA #${immM}",        "ASL A",               "PHD",
    /* 0C */ "TSB ${word}",         "ORA ${word}",         "ASL ${word}",         "ORA ${long}",
    /* 10 */ "BPL ${rel}",          "ORA (${byte}),y",     "ORA (${byte})",       "ORA (${byte},s),y",
    /* 14 */ "TRB ${byte}",         "ORA ${byte},x",       "ASL ${byte},x",       "ORA [${byte}],y",
    /* 18 */ "CLC",                 "ORA ${word},y",       "INC A",               "TCS",
    /* 1C */ "TRB ${word}",         "ORA ${word},x",       "ASL ${word},x",       "ORA ${long},x",
    /* 20 */ "JSR ${word}",         "AND (${byte},x)",     "JSL ${long}",         "AND ${byte},s",
    /* 24 */ "BIT ${byte}",         "AND ${byte}",         "ROL ${byte}",         "AND [${byte}]",
    /* 28 */ "PLP",                 "AND #${immM}",        "ROL A",               "PLD",
    /* 2C */ "BIT ${word}",         "AND ${word}",         "ROL ${word}",         "AND ${long}",
    /* 30 */ "BMI ${rel}",          "AND (${byte}),y",     "AND (${byte})",       "AND (${byte},s),y",
    /* 34 */ "BIT ${byte},x",       "AND ${byte},x",       "ROL ${byte},x",       "AND [${byte}],y",
    /* 38 */ "SEC",                 "AND ${word},y",       "DEC A",               "TSC",
    /* 3C */ "BIT ${word},x",       "AND ${word},x",       "ROL ${word},x",       "AND ${long},x",
    /* 40 */ "RTI",                 "EOR (${byte},x)",     "WDM",                 "EOR ${byte},s",
    /* 44 */ "MVP ${word}",         "EOR ${byte}",         "LSR ${byte}",         "EOR [${byte}]",
    /* 48 */ "PHA",                 "EOR #${immM}",        "LSR A",               "PHK",
    /* 4C */ "JMP ${word}",         "EOR ${word}",         "LSR ${word}",         "EOR ${long}",
    /* 50 */ "BVC ${rel}",          "EOR (${byte}),y",     "EOR (${byte})",       "EOR (${byte},s),y",
    /* 54 */ "MVN ${word}",         "EOR ${byte},x",       "LSR ${byte},x",       "EOR [${byte}],y",
    /* 58 */ "CLI",                 "EOR ${word},y",       "PHY",                 "TCD",
    /* 5C */ "JML ${long}",         "EOR ${word},x",       "LSR ${word},x",       "EOR ${long},x",
    /* 60 */ "RTS",                 "ADC (${byte},x)",     "PER ${word}",         "ADC ${byte},s",
    /* 64 */ "STZ ${byte}",         "ADC ${byte}",         "ROR ${byte}",         "ADC [${byte}]",
    /* 68 */ "PLA",                 "ADC #${immM}",        "ROR A",               "RTL",
    /* 6C */ "JMP (${word})",       "ADC ${word}",         "ROR ${word}",         "ADC ${long}",
    /* 70 */ "BVS ${rel}",          "ADC (${byte}),y",     "ADC (${byte})",       "ADC (${byte},s),y",
    /* 74 */ "STZ ${byte},x",       "ADC ${byte},x",       "ROR ${byte},x",       "ADC [${byte}],y",
    /* 78 */ "SEI",                 "ADC ${word},y",       "PLY",                 "TDC",
    /* 7C */ "JMP (${word},x)",     "ADC ${word},x",       "ROR ${word},x",       "ADC ${long},x",
    /* 80 */ "BRA ${rel}",          "STA (${byte},x)",     "BRL ${relLong}",      "STA ${byte},s",
    /* 84 */ "STY ${byte}",         "STA ${byte}",         "STX ${byte}",         "STA [${byte}]",
    /* 88 */ "DEY",                 "BIT #${immM}",        "TXA",                 "PHB",
    /* 8C */ "STY ${word}",         "STA ${word}",         "STX ${word}",         "STA ${long}",
    /* 90 */ "BCC ${rel}",          "STA (${byte}),y",     "STA (${byte})",       "STA (${byte},s),y",
    /* 94 */ "STY ${byte},x",       "STA ${byte},x",       "STX ${byte},y",       "STA [${byte}],y",
    /* 98 */ "TYA",                 "STA ${word},y",       "TXS",                 "TXY",
    /* 9C */ "STZ ${word}",         "STA ${word},x",       "STZ ${word},x",       "STA ${long},x",
    /* A0 */ "LDY #${immX}",        "LDA (${byte},x)",     "LDX #${immX}",        "LDA ${byte},s",
    /* A4 */ "LDY ${byte}",         "LDA ${byte}",         "LDX ${byte}",         "LDA [${byte}]",
    /* A8 */ "TAY",                 "LDA #${immM}",        "TAX",                 "PLB",
    /* AC */ "LDY ${word}",         "LDA ${word}",         "LDX ${word}",         "LDA ${long}",
    /* B0 */ "BCS ${rel}",          "LDA (${byte}),y",     "LDA (${byte})",       "LDA (${byte},s),y",
    /* B4 */ "LDY ${byte},x",       "LDA ${byte},x",       "LDX ${byte},y",       "LDA [${byte}],y",
    /* B8 */ "CLV",                 "LDA ${word},y",       "TSX",                 "TYX",
    /* BC */ "LDY ${word},x",       "LDA ${word},x",       "LDX ${word},y",       "LDA ${long},x",
    /* C0 */ "CPY #${immX}",        "CMP (${byte},x)",     "REP #${byte}",        "CMP ${byte},s",
    /* C4 */ "CPY ${byte}",         "CMP ${byte}",         "DEC ${byte}",         "CMP [${byte}]",
    /* C8 */ "INY",                 "CMP #${immM}",        "DEX",                 "WAI",
    /* CC */ "CPY ${word}",         "CMP ${word}",         "DEC ${word}",         "CMP ${long}",
    /* D0 */ "BNE ${rel}",          "CMP (${byte}),y",     "CMP (${byte})",       "CMP (${byte},s),y",
    /* D4 */ "PEI (${byte})",       "CMP ${byte},x",       "DEC ${byte},x",       "CMP [${byte}],y",
    /* D8 */ "CLD",                 "CMP ${word},y",       "PHX",                 "STP",
    /* DC */ "JML (${word})",       "CMP ${word},x",       "DEC ${word},x",       "CMP ${long},x",
    /* E0 */ "CPX #${immX}",        "SBC (${byte},x)",     "SEP #${byte}",        "SBC ${byte},s",
    /* E4 */ "CPX ${byte}",         "SBC ${byte}",         "INC ${byte}",         "SBC [${byte}]",
    /* E8 */ "INX",                 "SBC #${immM}",        "NOP",                 "XBA",
    /* EC */ "CPX ${word}",         "SBC ${word}",         "INC ${word}",         "SBC ${long}",
    /* F0 */ "BEQ ${rel}",          "SBC (${byte}),y",     "SBC (${byte})",       "SBC (${byte},s),y",
    /* F4 */ "PEA ${word}",         "SBC ${byte},x",       "INC ${byte},x",       "SBC [${byte}],y",
    /* F8 */ "SED",                 "SBC ${word},y",       "PLX",                 "XCE",
    /* FC */ "JSR (${word},x)",     "SBC ${word},x",       "INC ${word},x",       "SBC ${long},x",
};
// clang-format on

constexpr FormWidths widths{.mnemonic = 4, .operand = 10};

} // namespace

// Four bytes are fetched however short the instruction is, and the fields are worked out before
// fillInForm looks at the form. For a one-byte instruction such as CLC they hold bytes of the code
// that follows, which do not show, because fillInForm ignores a field whose name the form lacks.
// The result has 14 characters, 4 for the mnemonic and 10 for the operand. The longest forms, such
// as ORA ($12,s),y, take 13, which leaves a blank before the registers. A form that needs more
// than 14 would be cut off.
std::string disassembleMainCpu(u8 bank, u16 pc, u8 status) {
    // Not through the bus: looking must not disturb a register.
    const auto byte = [=](int index) {
        // The sum is an int, and storing it as u16 wraps it inside the bank, as the processor's
        // own fetch does: with pc at FFFF, the byte at index 1 comes from 0000 of the same bank.
        const u16 address = pc + index;
        // The window is indexed with the full 16-bit address, not with an offset from its start.
        // It is looked up anew for each byte, because an instruction may run across the end of one
        // window into the next.
        return codeWindow(bank, address)[address];
    };
    // Operands are stored low byte first: AD 34 12 is shown as LDA $1234. For MVN and MVP the two
    // bytes are banks, destination first, so 54 7E 00 is shown as MVN $007E, with the source bank
    // on the left.
    const u16 word = makeWord(byte(1), byte(2));
    // immM and immX pass the whole word and let the flag choose the digits: A9 34 12 reads LDA
    // #$34 with a narrow accumulator and LDA #$1234 with a wide one. Branch targets count from the
    // end of the instruction, so 80 FE at 8000 gives 8000 + 2 - 2, a branch to itself. relLong
    // needs no sign extension, as only 16 bits count: 82 FD FF at 8000 gives 8000 + 3 + FFFD =
    // 18000, shown as 8000. This needs hexToText to keep the lowest digits of a value that is too
    // wide.
    return fillInForm(instructionForms[byte(0)], widths,
                      {
                          {"byte", hexToText(byte(1), 2)},
                          {"word", hexToText(word, 4)},
                          {"long", hexToText(byte(3) << 16 | word, 6)},
                          {"immM", hexToText(word, status & Status::narrowAccumulator ? 2 : 4)},
                          {"immX", hexToText(word, status & Status::narrowIndex ? 2 : 4)},
                          {"rel", hexToText(pc + 2 + static_cast<i8>(byte(1)), 4)},
                          {"relLong", hexToText(pc + 3 + word, 4)},
                      });
}

// The registers are those before the instruction shown has run. The program counter and the status
// flags are variables of their own outside cpuRegisters. The flags serve twice, to size the
// operands and as the P value.
std::string mainCpuLine() {
    const CpuRegisterBlock& cpu = cpuRegisters;
    // A: needs no blank before it, because the disassembly is padded to its full width. The line
    // comes to 69 characters, or 70 with the blank that showDebuggerLog puts in front, so 7 of the
    // log's 77 columns are left for an addition.
    return hexToText(cpu.pb, 2) + hexToText(cpuProgramCounter, 4) + ' ' +
           disassembleMainCpu(cpu.pb, cpuProgramCounter, cpuSavedStatusFlags) + "A:" + hexToText(cpu.a, 4) +
           " X:" + hexToText(cpu.x, 4) + " Y:" + hexToText(cpu.y, 4) + " S:" + hexToText(cpu.s, 4) +
           " DB:" + hexToText(cpu.db, 2) + " D:" + hexToText(cpu.d, 4) + " P:" + hexToText(cpuSavedStatusFlags, 2) +
           (cpu.emulation ? " E+" : " E-");
}

} // namespace tavro::debugger
