; A mode 7 floor from line 64 down under a sky of backdrop, with two 32x32 sprites of priority 0 on both screens, so
; behind the floor: a cloud at (40, 49) that reaches below the horizon, and a shadow at (150, 151) on the floor.
; Lines 1 to 119 add the fixed colour (2, 2, 2) to the floor, without the sub screen's addition. Lines 120 on add the
; sub screen to the floor and halve it, with a fixed colour of (1, 1, 1).
    .include "console.inc"
    cartridgeHeader "MODE 7 FLOOR", reset

VMDATAH = VMDATA + 1

reset:
    startConsole
    loadPalette 0, sky, 4
    loadPalette $81, cloud, 2
    loadPalette $91, shadow, 2

    ; The plane: map rows 0 to 7 name the empty tile 1, the others tile 0, whose pixels are all colour 1.
    put VMAIN, $00
    ldx #0
    stx VMADD
    transfer VMDATA, $08, one, 8 * 128
    transfer VMDATA, $08, zero, 120 * 128
    put VMAIN, $80
    ldx #0
    stx VMADD
    transfer VMDATAH, $08, one, 64
    transfer VMDATAH, $08, zero, 64

    ; Sprites: 16x16 and 32x32 from word $4000, where the first 64 tiles are solid in colour 1.
    ldx #$4000
    stx VMADD
    .repeat 64
        transfer VMDATA, 1, solidTile, 32
    .endrepeat
    put OBSEL, $62
    ldx #0
    stx OAMADD
    transfer OAMDATA, 0, sprites, 544

    put BGMODE, 7
    stz M7A
    put M7A, 1
    stz M7D
    put M7D, 1
    put TM, $11
    put TS, $10
    feed 1, CGWSEL, 1, operations
    feed 2, COLDATA, 0, fixedColours
    put HDMAEN, %0110
    put INIDISP, $0F
:   bra :-

one:
    .byte 1
zero:
    .byte 0

sky:
    .word rgb 4, 8, 20
    .word rgb 20, 10, 4             ; the floor
cloud:
    .word rgb 12, 12, 12
shadow:
    .word rgb 4, 2, 2

solidTile:
    .repeat 8
        .byte $FF, 0
    .endrepeat
    .res 16, 0

sprites:
    .byte 40, 48, 0, $00            ; the cloud, palette 0
    .byte 150, 150, 0, $02          ; the shadow, palette 1
    .repeat 126
        .byte 0, 224, 0, 0
    .endrepeat
    .byte %00001010                 ; both are large
    .res 31, 0

operations:                         ; CGWSEL, CGADSUB
    .byte 119, $00, $01,  1, $02, $41,  0

fixedColours:
    .byte 119, $E0 + 2,  1, $E0 + 1,  0
