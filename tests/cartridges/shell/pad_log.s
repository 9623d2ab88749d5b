; Logs the controller ports in battery RAM, twelve bytes a frame: all 32 bits of port 1, those of port 2, and the
; latched horizontal and vertical counters. The screen is green.

.include "console.inc"
cartridgeHeader "PAD LOG", reset, nmi, , , $02, $03

green = rgb 0, 16, 0
logSize = $2000
recordSize = 12

reset:
    startConsole
    stz CGADD
    put CGDATA, <green
    put CGDATA, >green
    put INIDISP, $0F
    ldx #0
    put NMITIMEN, $81
:   wai
    bra :-

; The automatic read has taken a port's first sixteen bits; the rest are shifted out by hand.
.macro logPort automatic, serial, offset
    rep #$20
    lda automatic
    sta f:SRAM + offset + 2, x
    sep #$20
    ldy #16
:   lda serial
    lsr
    rol 0
    rol 1
    dey
    bne :-
    rep #$20
    lda 0
    sta f:SRAM + offset, x
    sep #$20
.endmacro

.macro logCounter register, offset
    lda register
    sta f:SRAM + offset, x
    lda register
    and #1
    sta f:SRAM + offset + 1, x
.endmacro

nmi:
    cpx #logSize - recordSize
    bcc :+
    rti
:   logPort JOY1, JOYSER0, 0
    logPort JOY2, JOYSER1, 4
    lda STAT78
    logCounter OPHCT, 8
    logCounter OPVCT, 10
    .repeat recordSize
        inx
    .endrepeat
    rti
