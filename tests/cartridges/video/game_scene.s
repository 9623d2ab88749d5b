; A scene as a game draws it, whose pixels can be worked out by hand. Lines are counted from 1, the first that the
; screen shows.
;
; - HDMA on INIDISP blanks lines 1 to 8 and 213 on.
; - The sky, lines 1 to 95, is the backdrop (4, 6, 12). HDMA on COLDATA adds a fixed colour to it in four bands:
;   (0, 0, 4) to line 30, (4, 4, 6) to 50, (8, 8, 8) to 70 and (10, 10, 8) to 84. From line 85 CGADSUB leaves the
;   backdrop out, and the sky above the horizon keeps its own colour.
; - A flat mode 7 floor from line 96 down: squares of 16 pixels, colour 1 where x / 16 + line / 16 is even, else 2.
; - HDMA on CGWSEL and CGADSUB: lines 1 to 84 add the fixed colour to the backdrop alone; lines 85 to 127 add the
;   fixed colour (2, 2, 2) to the floor; from line 128 the sub screen is added to the floor and halved, with a fixed
;   colour of (1, 1, 1).
; - Sprites, all of priority 0 but the heads-up display, on both screens: a 32x32 cloud at (40, 81), behind the floor
;   from the horizon on; a 32x32 shadow at (150, 161) on the floor, seen only through the sub screen.
; - The heads-up display: eight 16x16 sprites of priority 3 on lines 17 to 32, at x = 16 + 20 n, in colours $A1 and
;   $B1 by turns. The sprite table goes up in two halves with the screen off, the second after vertical blank has
;   begun: the OAM address carries on from the first half.
    .include "console.inc"
    cartridgeHeader "GAME SCENE", reset

VMDATAH = VMDATA + 1

reset:
    startConsole
    loadPalette 0, floor, 6
    loadPalette $81, cloud, 2
    loadPalette $91, shadow, 2
    loadPalette $A1, hudLight, 2
    loadPalette $B1, hudDark, 2

    ; The plane: map rows 0 to 11 name the empty tile 0; below, tiles 1 and 2 in squares of two by two.
    put VMAIN, $00
    ldx #0
    stx VMADD
    transfer VMDATA, $08, zero, 12 * 128
    ldy #29
:   transfer VMDATA, $00, checkerRows, 4 * 128
    dey
    bne :-
    put VMAIN, $80
    ldx #0
    stx VMADD
    transfer VMDATAH, $08, zero, 64
    transfer VMDATAH, $08, one, 64
    transfer VMDATAH, $08, two, 64

    ; Sprites: 16x16 and 32x32 from word $4000, where the first 64 tiles are solid in colour 1.
    ldx #$4000
    stx VMADD
    .repeat 64
        transfer VMDATA, 1, solidTile, 32
    .endrepeat
    put OBSEL, $62

    put BGMODE, 7
    stz M7A
    put M7A, 1
    stz M7D
    put M7D, 1
    put TM, $11
    put TS, $10

    ; The sprite table, in two halves either side of the start of vertical blank.
    ldx #0
    stx OAMADD
    lda RDNMI
    transfer OAMDATA, 0, sprites, 272
:   lda RDNMI
    bpl :-
    transfer OAMDATA, 0, secondHalf, 272

    feed 1, INIDISP, 0, brightness
    feed 2, CGWSEL, 1, operations
    feed 3, COLDATA, 2, fixedColours
    put HDMAEN, %1110
    put INIDISP, $0F
:   bra :-

zero:
    .byte 0
one:
    .byte 1
two:
    .byte 2

checkerRows:
    .repeat 2, half
        .repeat 2
            .repeat 128, column
                .byte 1 + ((column / 2 + half) & 1)
            .endrepeat
        .endrepeat
    .endrepeat

floor:
    .word rgb 4, 6, 12              ; the backdrop
    .word rgb 20, 10, 4
    .word rgb 12, 18, 6
cloud:
    .word rgb 28, 28, 28
shadow:
    .word rgb 4, 2, 2
hudLight:
    .word rgb 30, 26, 0
hudDark:
    .word rgb 24, 4, 2

solidTile:
    .repeat 8
        .byte $FF, 0
    .endrepeat
    .res 16, 0

sprites:
    .byte 40, 80, 0, $00            ; the cloud, palette 0
    .byte 150, 160, 0, $02          ; the shadow, palette 1
    .repeat 8, n
        .byte 16 + 20 * n, 16, 0, $34 + 2 * (n & 1)
    .endrepeat
    .repeat 58
        .byte 0, 224, 0, 0
    .endrepeat
secondHalf:
    .repeat 60
        .byte 0, 224, 0, 0
    .endrepeat
    .byte %00001010                 ; the cloud and the shadow are large
    .res 31, 0

brightness:
    .byte 8, $80,  102, $0F,  102, $0F,  16, $80,  0

operations:                         ; CGWSEL, CGADSUB
    .byte 84, $00, $20,  43, $00, $01,  1, $02, $41,  0

fixedColours:                       ; red and green, then blue
    .byte 30, $60 | 0, $80 | 4
    .byte 20, $60 | 4, $80 | 6
    .byte 20, $60 | 8, $80 | 8
    .byte 14, $60 | 10, $80 | 8
    .byte 43, $60 | 2, $80 | 2
    .byte 1, $60 | 1, $80 | 1
    .byte 0
