; Has the C4 place one red 8x8 object at (100, 60) on a black screen.
    .include "console.inc"
    cartridgeHeader "C4 OBJECT", reset, nmi, , , $F3

oamImage    = $6000
object      = $6220
objectCount = $6620
origin      = $6621

reset:
    startConsole
    loadVram 16, solidTile, 16
    loadPalette 129, red, 2
    ldx #500
    stx origin
    stx origin + 2
    ldx #600
    stx object
    ldx #560
    stx object + 2
    put object + 5, 1               ; the tile
    put object + 8, 4               ; small
    put objectCount, 1
    put TM, $10
    put INIDISP, $0F
    put NMITIMEN, $80
:   wai
    bra :-

nmi:
    ldx #0
    stx OAMADD
    transfer OAMDATA, 0, oamImage, 544
    rti

solidTile:
    .repeat 8
        .byte $FF, $00
    .endrepeat
red:
    .word rgb 31, 0, 0
