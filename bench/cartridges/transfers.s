; As much DMA as a real frame has time for: 6 KB to VRAM in every vertical blank, and two bytes a line on each of
; seven HDMA channels. Nothing is shown, and the processor only waits.
    .include "console.inc"
    cartridgeHeader "TRANSFERS", reset, nmi

reset:
    startConsole
    ldx #$10
:   put {DMAP, x}, 2
    put {BBAD, x}, <BG1HOFS
    put {A1T, x}, <table
    put {A1T + 1, x}, >table
    stz A1B, x
    txa
    clc
    adc #$10
    sta $00
    stz $01
    ldx $00
    cpx #$80
    bne :-
    put HDMAEN, $FE
    put NMITIMEN, $80
:   wai
    bra :-

nmi:
    loadVram 0, $7E2000, 6 * 1024
    rti

table:
    .repeat 2
        .byte $80 | 113
        .res 2 * 113, $55
    .endrepeat
    .byte 0
