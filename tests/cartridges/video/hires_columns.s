; BG mode 5, with no two of the 512 columns alike. The upper and the lower half of a map entry each show half of the
; bits of a column's place in it. Even map rows show the low three bits of the entry's number, odd ones the rest.
    .include "console.inc"
    cartridgeHeader "HI-RES COLUMNS", reset

reset:
    startConsole
    loadPalette 0, colours, 256
    loadVram $0000, tiles, 64
    loadVram $1000, map, 2048
    put BG1SC, $10
    put BGMODE, 5
    put TM, $01
    put INIDISP, $0F
:   bra :-

colours:
    .repeat 128, index
        .word rgb {index & 15}, {index >> 4}, 0
    .endrepeat

tiles:
    .repeat 2, tile
        .repeat 4
            .byte %01010101, %00110011, $FF * tile, 0
        .endrepeat
        .repeat 4
            .byte %00001111, $FF, 0, $FF
        .endrepeat
    .endrepeat

map:
    .repeat 16
        .repeat 32, column
            .word (column & 7) << 10
        .endrepeat
        .repeat 32, column
            .word (column >> 3) << 10
        .endrepeat
    .endrepeat
