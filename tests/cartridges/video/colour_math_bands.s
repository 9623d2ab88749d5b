; Five bands of 40 lines, one for each way in which the deferred renderer does colour math. BG1 covers the left half
; of the screen and BG2 the second and third quarters. HDMA gives BG1 another red on every line.
    .include "console.inc"
    cartridgeHeader "COLOUR MATH BANDS", reset

reset:
    startConsole
    loadPalette 0, colours, 6
    loadVram $0010, tiles, 64
    loadVram $1000, maps, 4096
    put BG1SC, $10
    put BG2SC, $14
    put BGMODE, 1
    put CGWSEL, $02
    put COLDATA, $E0 + 6
    feed 1, TM, 1, screens
    feed 2, CGADSUB, 0, operations
    feed 3, CGADD, 3, reds
    put HDMAEN, %1110
    put INIDISP, $0F
:   bra :-

colours:
    .word rgb 2, 4, 6
    .word 0
    .word rgb 8, 2, 8

tiles:
    solidTilesOfColours1And2

maps:
    .repeat 1024, entry
        .word (entry & 31) < 16
    .endrepeat
    .repeat 1024, entry
        .word 2 * (((entry + 24) & 31) < 16)
    .endrepeat

screens:
    .byte 40, 1, 0,  40, 1, 0,  40, 1, 2,  40, 3, 0,  40, 3, 2,  0

operations:
    .byte 40, $00,  40, $20,  40, $61,  40, $02,  40, $01,  0

reds:
    .repeat 200, line
        .byte 1, 0, 1
        .word (line .mod 7) * 2 | rgb 0, 10, 4
    .endrepeat
    .byte 0
