; The closing iris of a game, over a picture in three bands. Lines are counted from 1, the first that the screen shows.
;
; - BG1, mode 1: squares of 16 pixels in yellow (30, 24, 8) and blue (8, 20, 30), and every fifth square of the map
;   empty, where the backdrop (14, 4, 10) shows.
; - The iris is window 1, a circle of radius 88 about (128, 112), its edges set on every line by HDMA on WH0 and WH1;
;   the lines above and below it have an empty window. CGWSEL $40 clips the main screen to black outside the colour
;   window, which is window 1 alone.
; - HDMA on CGADSUB and COLDATA, with BG1 and the backdrop in colour math and the half bit: to line 74 against a black
;   fixed colour, which dims the picture to half; lines 75 to 149 without colour math; from line 150 against the fixed
;   colour (8, 8, 24), which tints it. Clipped to black, a pixel is not halved: the tint is added to black whole, and
;   so the bottom band has a blue border around the iris, where the other two are black.
    .include "console.inc"
    cartridgeHeader "IRIS WIPE", reset

reset:
    startConsole
    loadPalette 0, colours, 6
    loadVram $0010, tiles, 64
    loadVram $1000, map, 2048
    put BG1SC, $10
    put BGMODE, 1
    put TM, $01
    put WOBJSEL, $20                ; the colour window is window 1
    put CGWSEL, $40                 ; black outside it
    feed 1, WH0, 1, iris
    feed 2, CGADSUB, 0, operations
    feed 3, COLDATA, 2, fixedColours
    put HDMAEN, %1110
    put INIDISP, $0F
:   bra :-

colours:
    .word rgb 14, 4, 10
    .word rgb 30, 24, 8
    .word rgb 8, 20, 30

tiles:
    solidTilesOfColours1And2

map:
    squaresOfTiles1And2

RADIUS = 88
CENTRE_LINE = 112

; One entry a line from line 0: left and right edges of the circle, or an empty window.
iris:
    .repeat 225, line
        dy .set line - CENTRE_LINE
        .if dy * dy < RADIUS * RADIUS
            halfWidth .set 0
            .repeat RADIUS + 1, k
                .if k * k <= RADIUS * RADIUS - dy * dy
                    halfWidth .set k
                .endif
            .endrepeat
            .byte 1, 128 - halfWidth, 127 + halfWidth
        .else
            .byte 1, 255, 0
        .endif
    .endrepeat
    .byte 0

operations:                         ; CGADSUB
    .byte 75, $61,  75, $00,  1, $61,  0

fixedColours:                       ; red and green, then blue
    .byte 75, $E0, $E0,  75, $E0, $E0,  1, $60 | 8, $80 | 24,  0
