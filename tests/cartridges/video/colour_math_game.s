; Four scenes of a game's colour math, one above the other, whose pixels can be worked out by hand. Lines are counted
; from 1, the first that the screen shows.
;
; - BG1, mode 1: squares of 16 pixels in yellow (30, 24, 8) and blue (8, 20, 30), and every fifth square of the map
;   empty, where the backdrop (4, 6, 12) shows.
; - HDMA on CGWSEL and CGADSUB, TM and TS, and COLDATA sets each scene:
; - Lines 1 to 56, a fade: the fixed colour is added to BG1 and the backdrop, and grows by (4, 4, 4) every eight lines,
;   from black on lines 1 to 8 to (24, 24, 24) on lines 49 to 56.
; - Lines 57 to 112, a shadow: a 32x32 sprite in (10, 10, 10) at (100, 70), on the sub screen alone, is subtracted
;   from BG1; around it the fixed colour (3, 3, 3) is.
; - Lines 113 to 168, a wipe: window 1 covers columns 0 to 99 and window 2 columns 100 to 179, edge to edge, and the
;   colour window is both of them; CGWSEL clips the main screen to black inside it, and the fixed colour (0, 0, 12) is
;   added to BG1 and the backdrop everywhere.
; - Lines 169 to 224, a text box: BG3, in front of BG1, draws a box over columns 32 to 223 and lines 176 to 215 in
;   (2, 4, 16), with a frame one pixel wide in white (31, 31, 31). BG1 is on both screens, and the box is halved with
;   it; the fixed colour is black.
    .include "console.inc"
    cartridgeHeader "COLOUR MATH GAME", reset

reset:
    startConsole
    loadPalette 0, colours, 6
    loadPalette 5, box, 2
    loadPalette 7, frame, 2
    loadPalette $81, shadow, 2
    loadVram $0010, tiles, 64
    loadVram $1000, map, 2048
    loadVram $1400, boxMap, 2048
    loadVram $2000, boxTiles, 5 * 16
    ldx #$4000
    stx VMADD
    .repeat 64
        transfer VMDATA, 1, spriteTile, 32
    .endrepeat
    put OBSEL, $62                  ; 16x16 and 32x32 from word $4000
    ldx #0
    stx OAMADD
    transfer OAMDATA, 0, sprites, 544

    put BG1SC, $10
    put BG3SC, $14
    put BG34NBA, $02
    put BGMODE, $09                 ; mode 1, BG3's high-priority tiles in front
    put WH0, 0
    put WH1, 99
    put WH2, 100
    put WH3, 179
    put WOBJSEL, $A0                ; the colour window is window 1 or window 2
    feed 1, CGWSEL, 1, operations
    feed 2, TM, 1, screens
    feed 3, COLDATA, 2, fixedColours
    put HDMAEN, %1110
    put INIDISP, $0F
:   bra :-

colours:
    .word rgb 4, 6, 12
    .word rgb 30, 24, 8
    .word rgb 8, 20, 30
box:
    .word rgb 2, 4, 16
frame:
    .word rgb 31, 31, 31
shadow:
    .word rgb 10, 10, 10

tiles:
    solidTilesOfColours1And2

map:
    squaresOfTiles1And2

; 2-bit tiles: 1 inside the box, in colour 1; 2 its top edge and 3 its left edge, with a row or a column in colour 3;
; 4 its top left corner. The other edges and corners are these flipped.
boxTiles:
    .res 16, 0
    .repeat 8
        .byte $FF, $00
    .endrepeat
    .byte $FF, $FF
    .repeat 7
        .byte $FF, $00
    .endrepeat
    .repeat 8
        .byte $FF, $80
    .endrepeat
    .byte $FF, $FF
    .repeat 7
        .byte $FF, $80
    .endrepeat

BOX_LEFT = 4                        ; in tiles
BOX_RIGHT = 27
BOX_TOP = 22
BOX_BOTTOM = 26
PRIORITY = $2000
PALETTE1 = $0400
FLIP_X = $4000
FLIP_Y = $8000

boxMap:
    .repeat 1024, entry
        column .set entry & 31
        row .set entry / 32
        .if column < BOX_LEFT || column > BOX_RIGHT || row < BOX_TOP || row > BOX_BOTTOM
            .word 0
        .else
            flips .set 0
            .if column = BOX_RIGHT
                flips .set flips | FLIP_X
            .endif
            .if row = BOX_BOTTOM
                flips .set flips | FLIP_Y
            .endif
            .if (column = BOX_LEFT || column = BOX_RIGHT) && (row = BOX_TOP || row = BOX_BOTTOM)
                .word 4 | flips | PRIORITY | PALETTE1
            .elseif row = BOX_TOP || row = BOX_BOTTOM
                .word 2 | flips | PRIORITY | PALETTE1
            .elseif column = BOX_LEFT || column = BOX_RIGHT
                .word 3 | flips | PRIORITY | PALETTE1
            .else
                .word 1 | PRIORITY | PALETTE1
            .endif
        .endif
    .endrepeat

spriteTile:
    .repeat 8
        .byte $FF, 0
    .endrepeat
    .res 16, 0

sprites:
    .byte 100, 69, 0, $00           ; the shadow, palette 0
    .repeat 127
        .byte 0, 224, 0, 0
    .endrepeat
    .byte %00000010                 ; the shadow is large
    .res 31, 0

operations:                         ; CGWSEL, CGADSUB
    .byte 56, $00, $21,  56, $02, $81,  56, $80, $21,  56, $02, $44,  0

screens:                            ; TM, TS
    .byte 56, $01, $00,  56, $01, $10,  56, $01, $00,  56, $05, $01,  0

fixedColours:                       ; all three, then blue
    .repeat 7, step
        .byte 8, $E0 | (4 * step), $E0 | (4 * step)
    .endrepeat
    .byte 56, $E3, $E3
    .byte 56, $E0, $80 | 12
    .byte 56, $E0, $E0
    .byte 0
