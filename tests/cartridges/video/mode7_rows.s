; Mode 7 at half height: the lines show only every second row of the plane. Row y has 4 * (y mod 8) of red.
    .include "console.inc"
    cartridgeHeader "MODE 7 ROWS", reset

reset:
    startConsole
    loadPalette 1, colours, 16
    loadVram $0000, tile, 128
    put BGMODE, 7
    stz M7A
    put M7A, 1
    stz M7D
    put M7D, 2
    put TM, $01
    put INIDISP, $0F
:   bra :-

colours:
    .repeat 8, row
        .word 4 * row
    .endrepeat

tile:
    .repeat 64, pixel
        .byte 0, pixel / 8 + 1
    .endrepeat
