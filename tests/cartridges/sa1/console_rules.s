; What an SA-1 cartridge of 32 KB finds on the console. The SA-1 sets every register wide and to a value of its own
; in native mode, and is reset: it reports how it came out of the reset, then leaves a message in SIV and has SCNT
; put SIV in place of the header's IRQ vector. The main processor, with IRQs off, reads the message at $00:FFEE,
; reads the header in bank $80 and runs code there. Everything found goes to BW-RAM, with the verdict after it, and
; to the screen, with PASS or FAIL.

.include "console.inc"
.include "text.inc"
cartridgeHeader "SA-1 CONSOLE RULES", reset, , , $23, $35

CCNT = $2200
CRV  = $2203
SCNT = $2209
SIV  = $220E

phase   = $3010                 ; in I-RAM: 1 once the SA-1 has set its registers, 2 once it has reported
found   = $3020                 ; in I-RAM: what the SA-1 found after its reset, 16 bytes
report  = $400000               ; in BW-RAM: those, the message, the header's byte and the bank, then the verdict
verdict = report + 20           ; 1 for PASS, 2 for FAIL

message = $C0DE

reset:
    startConsole
    showText
    ldx #sa1Registers
    stx CRV
    stz CCNT                    ; out of the reset of power-on
    lda #1
    jsr awaitPhase
    put CCNT, $20               ; into reset again
    ldx #sa1Report
    stx CRV
    stz CCNT                    ; and out
    lda #2
    jsr awaitPhase

    ldx #0
:   lda found,x
    sta f:report,x
    inx
    cpx #16
    bne :-
    rep #$20
    lda $FFEE                   ; a data read, where the IRQ vector is
    sta f:report + 16
    sep #$20
    lda f:$80FFD5               ; the header's map byte, where the image repeats
    sta f:report + 18
    cmp $FFD5
    bne backFromBank80          ; no code of ours there to run
    jml $800000 | inBank80
backFromBank80:

    ldx #0
:   lda f:report,x
    cmp expected,x
    bne @failed
    inx
    cpx #verdict - report
    bne :-
    lda #1
    bra :+
@failed:
    lda #2
:   sta f:verdict

    print 2, 1, "SA-1 AFTER ITS RESET"
    print 3, 1, " "
    ldx #0
:   lda f:report,x
    jsr printHex
    inx
    cpx #8
    bne :-
    print 4, 1, " "             ; which takes X
    ldx #8
:   lda f:report,x
    jsr printHex
    inx
    cpx #16
    bne :-
    print 6, 1, "MESSAGE IN SIV "
    lda f:report + 17
    jsr printHex
    lda f:report + 16
    jsr printHex
    print 8, 1, "BANK $80: HEADER "
    lda f:report + 18
    jsr printHex
    print 9, 1, "CODE RAN IN BANK "
    lda f:report + 19
    jsr printHex
    lda f:verdict
    cmp #1
    bne :+
    print 11, 1, "PASS"
    bra :++
:   print 11, 1, "FAIL"
:   put INIDISP, $0F
:   bra :-

; Waits for the SA-1 to reach the phase in A, a dozen frames at most: an SA-1 that went astray makes a FAIL.
awaitPhase:
    ldy #0
:   cmp phase
    beq :+
    dey
    bne :-
:   rts

; The same bytes as at $00:8000 and on, seen again at $80:8000.
inBank80:
    phk
    pla
    sta f:report + 19
    jml backFromBank80

; A kept; S three below $0345 and one more for P; D, DB and PB 0; P with M, X and I set, D cleared and C kept; X and
; Y their low bytes; C after CLC, XCE shows that E was set; X and Y again, 16 bits wide. Then the message, the map
; byte and the bank.
expected:
    .byte $CD, $AB, $41, $01, $00, $00, $00, $00, $35, $34, $78, $35, $34, $00, $78, $00
    .byte <message, >message, $23, $80

; The SA-1, out of its power-on reset: native mode, wide registers, decimal mode, and each register set.
sa1Registers:
    clc
    xce
    rep #$30
    .a16
    .i16
    sed
    pea $2121
    plb
    plb
    lda #$4321
    tcd
    lda #$0345
    tcs
    ldx #$1234
    ldy #$5678
    lda #$ABCD
    inc phase                   ; in bank $21, which shows I-RAM there too; it leaves C set and V, N, Z clear
:   bra :-

; Out of the second reset, with P as the reset left it first on the stack.
    .a8
    .i8
sa1Report:
    php
    sta found
    xba
    sta found + 1
    tsc
    sta found + 2
    xba
    sta found + 3
    tdc
    sta found + 4
    xba
    sta found + 5
    phb
    pla
    sta found + 6
    phk
    pla
    sta found + 7
    pla
    sta found + 8
    stx found + 9
    sty found + 10
    clc
    xce
    php
    pla
    sta found + 11
    rep #$10
    .i16
    stx found + 12
    sty found + 14

    ldx #message
    stx SIV
    put SCNT, $40               ; SIV in place of the header's IRQ vector, and no IRQ asked for
    put phase, 2
:   bra :-
