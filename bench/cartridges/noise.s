; A busy picture for the output filters: one scrolling background of random tiles in random colours.

.include "console.inc"
cartridgeHeader "NOISE", reset, nmi

seed = 0
scroll = 2

reset:
    startConsole
    ldx #1
    stx seed
    put VMAIN, $80
    ldx #0
    stx VMADD
    ldy #$2000
:   jsr random
    stx VMDATA
    dey
    bne :-
    stz CGADD
    ldy #512
:   jsr random
    sta CGDATA
    dey
    bne :-
    stz BGMODE
    put TM, 1
    put INIDISP, $0F
    put NMITIMEN, $80
:   wai
    bra :-

; The next number in X, its low byte in A.
random:
    rep #$20
    lda seed
    asl
    asl
    clc
    adc seed
    inc
    sta seed
    xba
    eor seed
    tax
    sep #$20
    rts

nmi:
    inc scroll
    lda scroll
    sta BG1HOFS
    stz BG1HOFS
    rti
