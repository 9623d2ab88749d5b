; Every opcode once, for the disassembler's test; it never runs. Each instruction has four bytes to itself, from
; $8000 on. A comment gives the debugger's spelling where that is not the assembler's.
; The image also holds this text, from $8400 on, for the test to compare with.
.p816
.a16
.i8

.macro op instruction
        .local start
start:  instruction
        .res start + 4 - *
.endmacro

.org $8000
op {BPL $8010}
op {BMI $8010}
op {BVC $8010}
op {BVS $8010}
op {BCC $8010}
op {BCS $8010}
op {BNE $8010}
op {BEQ $8010}
op {BRA $8010}
op {BRL $8010}
op {PER *+3+$3456}      ; PER $3456
op {BRK $12}            ; BRK #$12
op {COP $12}            ; COP #$12
op {WDM $12}            ; WDM
op {JML [$3456]}        ; JML ($3456)
op {MVN #$12,#$34}      ; MVN $1234
op {MVP #$12,#$34}      ; MVP $1234
op {ORA #$3456}
op {ORA $12}
op {ORA $12,x}
op {ORA $3456}
op {ORA $3456,x}
op {ORA $3456,y}
op {ORA $789ABC}
op {ORA $789ABC,x}
op {ORA ($12)}
op {ORA ($12,x)}
op {ORA ($12),y}
op {ORA [$12]}
op {ORA [$12],y}
op {ORA $12,s}
op {ORA ($12,s),y}
op {AND #$3456}
op {AND $12}
op {AND $12,x}
op {AND $3456}
op {AND $3456,x}
op {AND $3456,y}
op {AND $789ABC}
op {AND $789ABC,x}
op {AND ($12)}
op {AND ($12,x)}
op {AND ($12),y}
op {AND [$12]}
op {AND [$12],y}
op {AND $12,s}
op {AND ($12,s),y}
op {EOR #$3456}
op {EOR $12}
op {EOR $12,x}
op {EOR $3456}
op {EOR $3456,x}
op {EOR $3456,y}
op {EOR $789ABC}
op {EOR $789ABC,x}
op {EOR ($12)}
op {EOR ($12,x)}
op {EOR ($12),y}
op {EOR [$12]}
op {EOR [$12],y}
op {EOR $12,s}
op {EOR ($12,s),y}
op {ADC #$3456}
op {ADC $12}
op {ADC $12,x}
op {ADC $3456}
op {ADC $3456,x}
op {ADC $3456,y}
op {ADC $789ABC}
op {ADC $789ABC,x}
op {ADC ($12)}
op {ADC ($12,x)}
op {ADC ($12),y}
op {ADC [$12]}
op {ADC [$12],y}
op {ADC $12,s}
op {ADC ($12,s),y}
op {STA $12}
op {STA $12,x}
op {STA $3456}
op {STA $3456,x}
op {STA $3456,y}
op {STA $789ABC}
op {STA $789ABC,x}
op {STA ($12)}
op {STA ($12,x)}
op {STA ($12),y}
op {STA [$12]}
op {STA [$12],y}
op {STA $12,s}
op {STA ($12,s),y}
op {LDA #$3456}
op {LDA $12}
op {LDA $12,x}
op {LDA $3456}
op {LDA $3456,x}
op {LDA $3456,y}
op {LDA $789ABC}
op {LDA $789ABC,x}
op {LDA ($12)}
op {LDA ($12,x)}
op {LDA ($12),y}
op {LDA [$12]}
op {LDA [$12],y}
op {LDA $12,s}
op {LDA ($12,s),y}
op {CMP #$3456}
op {CMP $12}
op {CMP $12,x}
op {CMP $3456}
op {CMP $3456,x}
op {CMP $3456,y}
op {CMP $789ABC}
op {CMP $789ABC,x}
op {CMP ($12)}
op {CMP ($12,x)}
op {CMP ($12),y}
op {CMP [$12]}
op {CMP [$12],y}
op {CMP $12,s}
op {CMP ($12,s),y}
op {SBC #$3456}
op {SBC $12}
op {SBC $12,x}
op {SBC $3456}
op {SBC $3456,x}
op {SBC $3456,y}
op {SBC $789ABC}
op {SBC $789ABC,x}
op {SBC ($12)}
op {SBC ($12,x)}
op {SBC ($12),y}
op {SBC [$12]}
op {SBC [$12],y}
op {SBC $12,s}
op {SBC ($12,s),y}
op {ASL A}
op {ASL $12}
op {ASL $12,x}
op {ASL $3456}
op {ASL $3456,x}
op {ROL A}
op {ROL $12}
op {ROL $12,x}
op {ROL $3456}
op {ROL $3456,x}
op {LSR A}
op {LSR $12}
op {LSR $12,x}
op {LSR $3456}
op {LSR $3456,x}
op {ROR A}
op {ROR $12}
op {ROR $12,x}
op {ROR $3456}
op {ROR $3456,x}
op {INC A}
op {INC $12}
op {INC $12,x}
op {INC $3456}
op {INC $3456,x}
op {DEC A}
op {DEC $12}
op {DEC $12,x}
op {DEC $3456}
op {DEC $3456,x}
op {BIT #$3456}
op {BIT $12}
op {BIT $12,x}
op {BIT $3456}
op {BIT $3456,x}
op {TSB $12}
op {TSB $3456}
op {TRB $12}
op {TRB $3456}
op {STZ $12}
op {STZ $12,x}
op {STZ $3456}
op {STZ $3456,x}
op {LDX #$12}
op {LDX $12}
op {LDX $12,y}
op {LDX $3456}
op {LDX $3456,y}
op {LDY #$12}
op {LDY $12}
op {LDY $12,x}
op {LDY $3456}
op {LDY $3456,x}
op {STX $12}
op {STX $12,y}
op {STX $3456}
op {STY $12}
op {STY $12,x}
op {STY $3456}
op {CPX #$12}
op {CPX $12}
op {CPX $3456}
op {CPY #$12}
op {CPY $12}
op {CPY $3456}
op {JMP $3456}
op {JMP ($3456)}
op {JMP ($3456,x)}
op {JSR $3456}
op {JSR ($3456,x)}
op {JML $789ABC}
op {JSL $789ABC}
op {PEA $3456}
op {PEI ($12)}
op {REP #$12}
op {SEP #$12}
op {PHP}
op {PLP}
op {PHA}
op {PLA}
op {PHX}
op {PLX}
op {PHY}
op {PLY}
op {PHD}
op {PLD}
op {PHB}
op {PLB}
op {PHK}
op {RTI}
op {RTS}
op {RTL}
op {CLC}
op {SEC}
op {CLI}
op {SEI}
op {CLD}
op {SED}
op {CLV}
op {TCS}
op {TSC}
op {TCD}
op {TDC}
op {TAX}
op {TXA}
op {TAY}
op {TYA}
op {TXS}
op {TSX}
op {TXY}
op {TYX}
op {INX}
op {INY}
op {DEX}
op {DEY}
op {XBA}
op {XCE}
op {NOP}
op {WAI}
op {STP}

.incbin "opcodes.s"
.byte 0

.segment "HEADER"
