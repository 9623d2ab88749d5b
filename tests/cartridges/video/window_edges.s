; Windows at their edges, in six bands of lines, over BG1 solid in grey (16, 16, 16) on a backdrop of (4, 4, 4). BG1
; has both windows, ORed, on the main screen, and the fixed colour is blue 8; the colour window has neither window on.
; Lines are counted from 0, as HDMA counts them.
;
; - Lines 0 to 31, a text box's frame one pixel wide: window 1 from 100 to 100, window 2 from 150 to 150. Colour
;   math nowhere.
; - Lines 32 to 63, a wipe of two windows edge to edge: window 1 from 0 to 99, window 2 from 100 to 199. Colour math
;   nowhere.
; - Lines 64 to 95: no window on BG1, and colour math only inside the empty colour window (CGWSEL $10): nowhere.
; - Lines 96 to 127: black outside the empty colour window, colour math inside it (CGWSEL $50): black everywhere,
;   without colour math.
; - Lines 128 to 159: colour math only outside the empty colour window (CGWSEL $20): everywhere.
; - Lines 160 on: window 1 alone, inverted, from 1 to 254, which hides columns 0 and 255. Colour math nowhere.
    .include "console.inc"
    cartridgeHeader "WINDOW EDGES", reset

reset:
    startConsole
    loadPalette 0, colours, 4
    loadVram $0010, tiles, 64
    loadVram $1000, map, 2048
    put BG1SC, $10
    put BGMODE, 1
    put TM, $01
    put TMW, $01
    put CGADSUB, $01
    put COLDATA, $80 | 8
    feed 1, WH0, 4, edges
    feed 2, W12SEL, 0, selects
    feed 3, CGWSEL, 0, regions
    put HDMAEN, %1110
    put INIDISP, $0F
:   bra :-

colours:
    .word rgb 4, 4, 4
    .word rgb 16, 16, 16

tiles:
    solidTilesOfColours1And2

map:
    .repeat 1024
        .word 1
    .endrepeat

edges:                              ; WH0 to WH3
    .byte 32, 100, 100, 150, 150
    .byte 32, 0, 99, 100, 199
    .byte 96, 255, 0, 255, 0
    .byte 1, 1, 254, 255, 0
    .byte 0

selects:                            ; W12SEL
    .byte 64, $0A,  96, $00,  1, $03,  0

regions:                            ; CGWSEL
    .byte 64, $30,  32, $10,  32, $50,  32, $20,  1, $30,  0
