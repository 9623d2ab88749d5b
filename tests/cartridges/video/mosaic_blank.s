; BG1 under a mosaic of 7 lines, with a picture whose colour tells the row it comes from: the pixels of row y have
; colour 16 * (y / 8 mod 8) + y mod 8 + 1. HDMA blanks lines 1 to 16 and 209 to the end, and turns line 101 down to
; brightness 0. The backdrop is yellow, so that it cannot pass for black.
    .include "console.inc"
    cartridgeHeader "MOSAIC AND BLANKING", reset

reset:
    startConsole
    loadPalette 0, colours, 256
    loadVram $0000, tiles, 64
    loadVram $1000, map, 2048
    put BG1SC, $10
    put BGMODE, 1
    put TM, $01
    put MOSAIC, $61
    ldx #(<INIDISP << 8) | 0
    stx DMAP + 16
    ldx #.loword(brightness)
    stx A1T + 16
    stz A1B + 16
    put HDMAEN, %10
    put INIDISP, $0F
:   bra :-

colours:
    .word rgb 31, 31, 0
    .repeat 127, index
        .word rgb {(index + 1) & 15}, {2 * ((index + 1) >> 4) + 1}, 31
    .endrepeat

tiles:                              ; tile 0 is empty; row y of tile 1 has colour y + 1
    .res 32, 0
    .repeat 2, half
        .repeat 8, row
            .byte $FF * (((row + 1) >> (2 * half)) & 1), $FF * (((row + 1) >> (2 * half + 1)) & 1)
        .endrepeat
    .endrepeat

map:
    .repeat 32, row
        .repeat 32
            .word 1 | (row & 7) << 10
        .endrepeat
    .endrepeat

brightness:
    .byte 16, $80,  84, $0F,  1, $00,  107, $0F,  16, $80,  0
