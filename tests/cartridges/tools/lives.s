; A game to cheat in. It has 20 lives at $7E0123 and loses one for each press of Start. The screen's red shows the
; lives, its green and blue the ROM's bytes at $8001 and $8002, all from 0 to 31.
    .include "console.inc"
    cartridgeHeader "LIVES", reset, nmi

green:  .byte 4
blue:   .byte 8
    .assert green = $8001, lderror, "the tests' codes name this address"

wasHeld  = $02
lives    = $0123

reset:
    startConsole
    put lives, 20
    stz wasHeld
    put INIDISP, $0F
    put NMITIMEN, $81
:   wai
    bra :-

nmi:
    rep #$20
    lda blue
    .repeat 5
        asl
    .endrepeat
    sep #$20
    and #$E0
    ora green
    rep #$20
    .repeat 5
        asl
    .endrepeat
    sep #$20
    ora lives
    stz CGADD
    sta CGDATA
    xba
    sta CGDATA

    lda JOY1 + 1
    and #$10
    cmp wasHeld
    sta wasHeld
    beq :+
    bcc :+
    dec lives
:   rti
