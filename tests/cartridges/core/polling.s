; Waits for the beam in every way that a polling loop can, and sums where each wait ended: the H and V counters and
; what the loop last read. An IRQ in the middle of every line adds where it came and what A held. The sum is the
; backdrop's colour.
    .include "console.inc"
    cartridgeHeader "POLLING", reset, , irq

sum = $10

.macro addToSum
    clc
    adc sum
    sta sum
    lda #0
    adc sum + 1
    sta sum + 1
.endmacro

.macro addBeam
    lda SLHV
    lda OPHCT
    addToSum
    lda OPHCT
    lda OPVCT
    addToSum
    lda OPVCT
.endmacro

reset:
    startConsole
    stz sum
    stz sum + 1
    put TM, 0
    put INIDISP, $0F
    put HTIME, 90
    stz HTIME + 1

frame:
    put NMITIMEN, $11
    cli
:   lda HVBJOY              ; vertical blank's end
    bmi :-
    addToSum
    ldy #12                 ; a dozen lines: the start of horizontal blank, then its end
line:
:   lda HVBJOY
    and #$40
    beq :-
    addToSum
    addBeam
:   lda HVBJOY
    cmp #$40
    bcs :-
    addToSum
    addBeam
    dey
    bne line

    lda #$40                ; until vertical blank
:   bit RDNMI
    bpl :-
    php
    pla
    addToSum
    addBeam
    sei

    put VTIME, 20           ; the timer's flag, held off by the I flag, at line 20 of the next frame
    stz VTIME + 1
    put NMITIMEN, $21
:   lda TIMEUP
    bpl :-
    addBeam
    put NMITIMEN, $01

    stz CGADD
    lda sum
    sta CGDATA
    lda sum + 1
    and #$7F
    sta CGDATA
    jmp frame

irq:
    pha
    addToSum
    lda TIMEUP
    addBeam
    pla
    rti
