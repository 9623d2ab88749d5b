; The whole screen is blue, and red while Start is held.
    .include "console.inc"
    cartridgeHeader "PAD COLOUR", reset, nmi

reset:
    startConsole
    put INIDISP, $0F
    put NMITIMEN, $81
:   wai
    bra :-

nmi:
    ldx #rgb 0, 0, 31
    lda JOY1 + 1
    and #$10
    beq :+
    ldx #rgb 31, 0, 0
:   stz CGADD
    stx $00
    lda $00
    sta CGDATA
    lda $01
    sta CGDATA
    rti
