; Runs every opcode in every addressing mode and width against results worked out by hand, and ends on STP.
; In a cartridge with an SA-1 it is the SA-1 that runs the cases.

.include "cases.inc"

onSa1 = $7E2008

; Each mode reaches a cell of its own, given the default registers and the pointers that `start` lays down.

.macro at address, code, before, after
        case {code}, {cell, address, before}, {after}
.endmacro

.macro plainModes op, before, after
        at $000210, {op $10}, {before}, {after}
        at $7E4000, {op $4000}, {before}, {after}
.endmacro

.macro commonModes op, before, after
        plainModes op, {before}, {after}
        at $000314, {op $10,x}, {before}, {after}
        at $7F0004, {op $FF00,x}, {before}, {after}
.endmacro

.macro memoryModes op, before, after
        commonModes op, {before}, {after}
        at $7F0108, {op $FF00,y}, {before}, {after}
        at $7F1234, {op $7F1234}, {before}, {after}
        at $7F0103, {op $7EFFFF,x}, {before}, {after}
        at $7EFF80, {op ($20)}, {before}, {after}
        at $7F0188, {op ($20),y}, {before}, {after}
        at $7E5000, {op ($20,x)}, {before}, {after}
        at $7F2000, {op [$30]}, {before}, {after}
        at $7F2208, {op [$30],y}, {before}, {after}
        at STACK + 8, {op 8,s}, {before}, {after}
        at $7E6208, {op (10,s),y}, {before}, {after}
.endmacro

.macro immediate op, narrowFlag, before, after
        given before
    .if now_flags & narrowFlag
        op #<now_mem
    .else
        op #now_mem
    .endif
        expect after
.endmacro

.macro allModes op, before, after
        memoryModes op, {before}, {after}
        immediate op, M8, {before}, {after}
.endmacro

.macro indexModes op, before, after
        plainModes op, {before}, {after}
        immediate op, X8, {before}, {after}
.endmacro

; In memory and in the accumulator.
.macro inPlace op, flagsBefore, before, flagsAfter, after
        commonModes op, {flags, flagsBefore, mem, before}, {flags, flagsAfter, mem, after}
        case {op a}, {flags, flagsBefore, acc, before}, {flags, flagsAfter, acc, after}
.endmacro

; The branch is to be taken with the first flags and not with the second.
.macro branch op, taking, passing
        given flags, taking
        op *+3
        tay
        expect
        given flags, passing
        op *+3
        tay
        expect iy, $1234, flags, (passing) & ~(N|Z)
.endmacro

.macro pointer address, value
        lda #value
        sta f:address
.endmacro

.code
.org $8000                      ; a case can only name an address that is known

source: .word $BEEF

far:    phk
        plb
        lda 1,s
        rtl

near:   lda 1,s
        rts

copHandler:
        php
        pla
        rti

brkHandler:
        php
        pla
        inc
        rti

emulationBrkHandler:
        inx
        rti

        checkingRoutines

reset:
        clc
        xce
        rep #M8|X8
        .a16
        .i16
        lda $230E               ; an SA-1's version
        sta f:onSa1
        beq start
        lda #sa1Start
        sta $2203
        sep #M8
        .a8
        lda #$80                ; bank $80 is to mirror bank $00, as it does without the chip
        sta $2222
        stz $2200
        stp

sa1Start:                       ; the SA-1 leaves its reset in emulation mode, as any 65816 does
        clc
        xce
        rep #M8|X8
        .a16
start:
        ldx #STACK
        txs
        pointer passed, 0
        pointer failed, 0
        pointer DIRECT + $20, $FF80
        pointer DIRECT + $20 + $0104, $5000
        pointer DIRECT + $30, $2000
        pointer DIRECT + $32, $7F
        pointer STACK + 10, $6000

; Loads, stores, logic and arithmetic. A narrow accumulator keeps its high byte.

        allModes lda, {flags, M8|Z, mem, $5680}, {flags, M8|N, acc, $1280}
        allModes lda, {flags, Z, mem, $8001}, {flags, N, acc, $8001}
        memoryModes sta, {flags, M8}, {mem, $5634}
        memoryModes sta, {flags, 0}, {mem, $1234}
        commonModes stz, {flags, M8}, {mem, $5600}
        commonModes stz, {flags, 0}, {mem, $0000}
        allModes ora, {flags, M8, acc, $1241, mem, $5683}, {flags, M8|N, acc, $12C3}
        allModes ora, {acc, $1241, mem, $8683}, {flags, N, acc, $96C3}
        allModes and, {flags, M8|N|Z, acc, $12C5, mem, $5463}, {flags, M8, acc, $1241}
        allModes and, {flags, N|Z, acc, $F2C5, mem, $5663}, {flags, 0, acc, $5241}
        allModes eor, {flags, M8, acc, $12C5, mem, $5663}, {flags, M8|N, acc, $12A6}
        allModes eor, {acc, $12C5, mem, $5663}, {acc, $44A6}
        allModes cmp, {flags, M8|V, acc, $1240, mem, $5640}, {flags, M8|V|Z|C}
        allModes cmp, {acc, $5641, mem, $5641}, {flags, Z|C}
        allModes adc, {flags, M8|C, acc, $127F, mem, $5601}, {flags, M8|N|V, acc, $1281}
        allModes adc, {flags, V, acc, $F234}, {flags, C, acc, $48AC}
        allModes sbc, {flags, M8|C, acc, $1280, mem, $5601}, {flags, M8|V|C, acc, $127F}
        allModes sbc, {flags, 0}, {flags, N, acc, $BBBB}
        allModes adc, {flags, DECIMAL|M8|C, acc, $1258, mem, $5646}, {flags, DECIMAL|M8|V|C, acc, $1205}
        allModes adc, {flags, DECIMAL, acc, $0999, mem, $0001}, {acc, $1000}
        allModes sbc, {flags, DECIMAL|M8|C, acc, $1212, mem, $5621}, {flags, DECIMAL|M8|N, acc, $1291}
        allModes sbc, {flags, DECIMAL|C, acc, $0000, mem, $0001}, {flags, DECIMAL|N, acc, $9999}

        case {lda #$00}, {flags, M8}, {flags, M8|Z, acc, $1200}
        case {lda #$0100}, {flags, Z}, {flags, 0, acc, $0100}
        case {cmp #$35}, {flags, M8|C}, {flags, M8|N}
        case {cmp #$0235}, {flags, 0}, {flags, C}
        case {adc #$01}, {flags, DECIMAL|M8, acc, $0F}, {acc, $16}
        case {adc #$00}, {flags, DECIMAL|M8, acc, $9A}, {flags, DECIMAL|M8|Z|C, acc, $00}
        case {sbc #$00}, {flags, DECIMAL|M8|C, acc, $AB}, {flags, DECIMAL|M8, acc, $45}

; Shifts, counts and bit tests

        inPlace asl, M8|C, $56C1, M8|N|C, $5682
        inPlace asl, C, $4081, N, $8102
        inPlace lsr, M8|N|C, $5782, M8, $5741
        inPlace lsr, N, $8103, C, $4081
        inPlace rol, M8|C, $5680, M8|C, $5601
        inPlace rol, C, $4080, N, $8101
        inPlace ror, M8|C, $5602, M8|N, $5681
        inPlace ror, C, $0101, N|C, $8080
        inPlace inc, M8|C, $56FF, M8|Z|C, $5600
        inPlace inc, 0, $7FFF, N, $8000
        inPlace dec, M8, $5600, M8|N, $56FF
        inPlace dec, N|V, $8000, V, $7FFF
        case {rol a}, {acc, $8000}, {flags, Z|C, acc, 0}
        case {ror a}, {flags, M8, acc, $1201}, {flags, M8|Z|C, acc, $1200}

        plainModes tsb, {flags, M8|N|V, acc, $120F, mem, $56F0}, {flags, M8|N|V|Z, mem, $56FF}
        plainModes tsb, {flags, Z, acc, $810F, mem, $80F0}, {flags, 0, mem, $81FF}
        plainModes trb, {flags, M8|N|Z, acc, $120F, mem, $56FF}, {flags, M8|N, mem, $56F0}
        plainModes trb, {acc, $1200}, {mem, $4478}
        commonModes bit, {flags, M8|V, mem, $5681}, {flags, M8|N|Z}
        commonModes bit, {flags, N|Z, mem, $5080}, {flags, V}
        case {bit #$C0}, {flags, M8|Z, acc, $80}, {flags, M8}
        case {bit #$0001}, {flags, N|V}, {flags, N|V|Z}

; Index registers

        indexModes ldx, {flags, X8, mem, $5680}, {flags, X8|N, ix, $80}
        indexModes ldx, {flags, M8|N}, {flags, M8, ix, $5678}
        indexModes ldy, {flags, X8, mem, $5680}, {flags, X8|N, iy, $80}
        indexModes ldy, {flags, M8|N}, {flags, M8, iy, $5678}
        at $000218, {ldx $10,y}, {flags, X8}, {ix, $78}
        at $000418, {ldx $10,y}, {flags, M8}, {ix, $5678}
        at $7EFF08, {ldx $FF00,y}, {flags, X8}, {ix, $78}
        at $7F0108, {ldx $FF00,y}, {flags, M8}, {ix, $5678}
        at $000214, {ldy $10,x}, {flags, X8}, {iy, $78}
        at $000314, {ldy $10,x}, {flags, M8}, {iy, $5678}
        at $7EFF04, {ldy $FF00,x}, {flags, X8}, {iy, $78}
        at $7F0004, {ldy $FF00,x}, {flags, M8}, {iy, $5678}
        plainModes stx, {flags, X8}, {mem, $5604}
        plainModes stx, {flags, M8}, {mem, $0104}
        plainModes sty, {flags, X8}, {mem, $5608}
        plainModes sty, {flags, M8}, {mem, $0208}
        at $000218, {stx $10,y}, {flags, X8}, {mem, $5604}
        at $000418, {stx $10,y}, {flags, M8}, {mem, $0104}
        at $000214, {sty $10,x}, {flags, X8}, {mem, $5608}
        at $000314, {sty $10,x}, {flags, M8}, {mem, $0208}
        indexModes cpx, {flags, X8, mem, $5604}, {flags, X8|Z|C}
        indexModes cpx, {flags, M8, mem, $0104}, {flags, M8|Z|C}
        indexModes cpy, {flags, X8, mem, $5608}, {flags, X8|Z|C}
        indexModes cpy, {flags, M8, mem, $0208}, {flags, M8|Z|C}
        case inx, {flags, X8, ix, $FF}, {flags, X8|Z, ix, 0}
        case inx, {ix, $FF}, {ix, $0100}
        case iny, {flags, X8, iy, $FF}, {flags, X8|Z, iy, 0}
        case iny, {iy, $7FFF}, {flags, N, iy, $8000}
        case dex, {flags, X8, ix, 0}, {flags, X8|N, ix, $FF}
        case dex, {ix, $0100}, {ix, $00FF}
        case dey, {flags, X8, iy, 0}, {flags, X8|N, iy, $FF}
        case dey, {iy, 0}, {flags, N, iy, $FFFF}

; Transfers: the destination's width counts

        case tax, {flags, M8}, {ix, $1234}
        case tax, {flags, X8, acc, $1280}, {flags, X8|N, ix, $80}
        case tay, {flags, M8}, {iy, $1234}
        case tay, {flags, X8, acc, $1200}, {flags, X8|Z, iy, 0}
        case txa, {flags, M8, ix, $01FF}, {flags, M8|N, acc, $12FF}
        case txa, {flags, X8}, {acc, $0004}
        case tya, {flags, M8}, {acc, $1208}
        case tya, {flags, Z}, {flags, 0, acc, $0208}
        case txy, {flags, X8}, {iy, $04}
        case txy, {flags, N}, {flags, 0, iy, $0104}
        case tyx, {flags, X8}, {ix, $08}
        case tyx, {flags, N}, {flags, 0, ix, $0208}
        case tsx, {flags, X8}, {flags, X8|N, ix, <STACK}
        case tsx, {flags, 0}, {ix, STACK}
        case txs, {flags, X8|Z, ix, $80}, {sp, $0080}
        case tcs, {flags, M8|N, acc, $0680}, {sp, $0680}
        case tsc, {flags, M8|N}, {flags, M8, acc, STACK}
        case tcd, {flags, M8, acc, $8000}, {flags, M8|N, dp, $8000}
        case tdc, {flags, M8|Z}, {flags, M8, acc, DIRECT}
        case xba, {acc, $00F0}, {flags, Z, acc, $F000}
        case xba, {acc, $8012}, {flags, N, acc, $1280}

; Block moves. Overlapping ones repeat the byte that they start with.

        at $7F0104, {mvn #$7F, #$7F}, {acc, 2, iy, $0105}, {acc, $FFFF, ix, $0107, iy, $0108, db, $7F, mem, $7878}
        at $7F0103, {mvp #$7F, #$7F}, {acc, 2, iy, $0103}, {acc, $FFFF, ix, $0101, iy, $0100, db, $7F, mem, $5656}
        at $7F0100, {mvn #$00, #$7F}, {acc, 1, ix, source, iy, $0100}, {acc, $FFFF, ix, source + 2, iy, $0102, db, $7F, mem, $BEEF}
        at $7F00FE, {mvn #$7F, #$7F}, {flags, M8|X8, acc, 0, ix, $FE, iy, $FF}, {acc, $FFFF, ix, $FF, iy, 0, db, $7F, mem, $7878}
        at $7F0000, {mvp #$7F, #$7F}, {flags, X8, acc, 0, ix, 1, iy, 0}, {acc, $FFFF, ix, 0, iy, $FF, db, $7F, mem, $5656}

; The stack

.macro pushes code, size, value, before
        at STACK + 1 - size, {code}, {before}, {sp, STACK - size, mem, value}
.endmacro

        pushes pha, 1, $5634, {flags, M8}
        pushes pha, 2, $1234, {flags, X8}
        pushes phx, 1, $5604, {flags, X8}
        pushes phx, 2, $0104, {flags, M8}
        pushes phy, 1, $5608, {flags, X8}
        pushes phy, 2, $0208, {flags, M8}
        pushes phb, 1, $567E, {flags, 0}
        pushes phk, 1, $5600, {flags, C}
        pushes phd, 2, DIRECT, {flags, M8|X8}
        pushes {pea $ABCD}, 2, $ABCD, {flags, M8|X8}
        pushes {pei ($20)}, 2, $FF80, {flags, M8|X8}
        pushes {per source}, 2, source, {flags, M8|X8}

        given cell, STACK, flags, N|V|Z
        sec
        php
        expect sp, STACK - 1, flags, N|V|Z|C, mem, $5600|N|V|Z|C

.macro pulled value, code, before, after
        given before
        pea value
        code
        expect after
.endmacro

        pulled $5680, pla, {flags, M8}, {sp, STACK - 1, flags, M8|N, acc, $1280}
        pulled $5680, pla, {flags, N}, {flags, 0, acc, $5680}
        pulled $5600, plx, {flags, X8}, {sp, STACK - 1, flags, X8|Z, ix, 0}
        pulled $8600, plx, {flags, M8}, {flags, M8|N, ix, $8600}
        pulled $5680, ply, {flags, X8}, {sp, STACK - 1, flags, X8|N, iy, $80}
        pulled $0000, ply, {flags, M8}, {flags, M8|Z, iy, 0}
        pulled $5680, plb, {flags, 0}, {sp, STACK - 1, flags, N, db, $80}
        pulled $8300, pld, {flags, M8|X8}, {flags, M8|X8|N, dp, $8300}
        pulled $00FF, plp, {flags, 0}, {sp, STACK - 1, flags, $FF, ix, $04, iy, $08}
        pulled $0000, plp, {flags, $FF}, {sp, STACK - 1, flags, 0}

; Status

        case clc, {flags, $FF}, {flags, $FF - C}
        case cld, {flags, $FF}, {flags, $FF - DECIMAL}
        case cli, {flags, $FF}, {flags, $FF - I}
        case clv, {flags, $FF}, {flags, $FF - V}
        case sec, {flags, 0}, {flags, C}
        case sed, {flags, 0}, {flags, DECIMAL}
        case sei, {flags, 0}, {flags, I}
        case {rep #Z|M8}, {flags, $FF}, {flags, $FF - Z - M8}
        case {rep #X8}, {flags, $FF}, {flags, $FF - X8}
        case {sep #N|Z}, {flags, C}, {flags, N|Z|C}
        case {sep #X8}, {flags, V}, {flags, V|X8, ix, $04, iy, $08}
        case nop, {flags, N}, {}
        case {wdm $A8}, {flags, N}, {}
        case wai, {flags, I}, {}
        case xce, {flags, 0}, {}

; Emulation mode: narrow whatever P is given, and the stack in page 1
        given flags, C, acc, $2300
        xce
        rep #M8|X8
        tcs
        pha
        xce
        expect flags, M8|X8|C, ix, $04, iy, $08, sp, $01FF

; Branches and jumps. TAY marks the way that is not to be taken.

        branch bpl, V|Z|C, N
        branch bmi, N, V|Z|C
        branch bvc, N|Z|C, V
        branch bvs, V, N|Z|C
        branch bcc, N|V|Z, C
        branch bcs, C, N|V|Z
        branch bne, N|V|C, Z
        branch beq, N|Z, V|C

        given
        bra :++
:       brl :++
:       bra :--
        tay
:       expect

; The cell holds the address of the `expect`.
.macro jumpsThrough address, code
        given cell, address, mem, * + GIVEN_SIZE + 4
        code
        tay
        expect
.endmacro

        given
        jmp :+
        tay
:       expect

        jumpsThrough $000400, {jmp ($0400)}
        jumpsThrough $000404, {jmp ($0300,x)}

        pointer $000402, $80
        given cell, $000400, mem, * + GIVEN_SIZE + 3
        jml [$0400]
        phk
        plb
        jml :+
:       expect db, $80, flags, N

; The subroutines return the address that they find on the stack in A, and the long one its own bank in DB.
        given
        jsr near
back1:  expect acc, back1 - 1, flags, N
        given cell, $000404, mem, near
        jsr ($0300,x)
back2:  expect acc, back2 - 1, flags, N
        given
        jsl $800000 + far
back3:  expect acc, back3 - 1, db, $80, flags, N

; Interrupts: the handlers return their own P in A's low byte.
        given flags, DECIMAL|M8|C
        cop $A8
        expect acc, $1200|M8|I|C

        lda f:onSa1
        beq :+
        jmp done
:       given flags, DECIMAL|M8|V
        .byte $00, $A8          ; BRK
        expect acc, ($1200|M8|I|V) + 1

        given flags, C, sp, $0100, cell, $0001FE
        xce
        .byte $00, $A8          ; BRK: three bytes, wrapping in page 1
back4:  xce
        expect flags, M8|X8|C, ix, $05, iy, $08, mem, <back4 << 8 | M8|X8

done:
        .a16
        pointer finished, 1
        stp

.reloc
.segment "HEADER"
        .byte "OPCODE EXERCISER     ", $20, $00, $08, $00, $01, 0, 0
        .word $FFFF, $0000
        .word 0, 0, copHandler, brkHandler, 0, 0, 0, 0
        .word 0, 0, 0, 0, 0, 0, reset, emulationBrkHandler
