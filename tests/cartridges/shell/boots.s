; Leaves a record of its run in 2 KB of SRAM:
;   byte 0     how often it has been started
;   bytes 1-2  the ROM bytes at $C1:0000 and $C1:8000, where a HiROM image has its third and fourth block
;   bytes 4-5  on frame 80: a sum of how far the main loop had counted at each NMI, which any slip in timing changes

.include "console.inc"
cartridgeHeader "BOOT COUNTER", reset, nmi, , , $02, 1

laps   = $10
frames = $12
sum    = $14

reset:
    startConsole
    lda f:SRAM
    cmp #$FF
    bne :+
    lda #0
:   inc a
    sta f:SRAM
    lda f:$C10000
    sta f:SRAM + 1
    lda f:$C18000
    sta f:SRAM + 2

    lda #$80
    rep #$20
    stz laps
    stz frames
    stz sum
    sep #$20
    sta NMITIMEN
    rep #$20

    ; Too long to be taken for a loop that only waits.
count:
    .repeat 40
        inc laps
    .endrepeat
    bra count

nmi:
    pha
    lda sum
    asl a
    adc laps
    sta sum
    inc frames
    lda frames
    cmp #80
    bne :+
    lda sum
    sta f:SRAM + 4
:   pla
    rti
