; Sprites past what a line can take. Lines 40 to 55 have 96 red sprites of 16x16 at x = 0, 1, ... 95, of which the
; line takes the first 32 and fetches the 34 columns of sprites 15 to 31: red from x = 15 to 46. Lines 120 to 135 have
; 18 green ones 14 pixels apart, whose 36 columns are two too many: the first sprite is left out, and green starts at
; x = 14. The backdrop is dark blue.
    .include "console.inc"
    cartridgeHeader "SPRITE LIMITS", reset

reset:
    startConsole
    loadPalette 0, backdrop, 2
    loadPalette 129, red, 2
    loadPalette 145, green, 2
    loadVram $0000, solidTile, 64   ; tiles 0 and 1
    loadVram $0100, solidTile, 64   ; tiles 16 and 17
    put OBSEL, 0                    ; 8x8 and 16x16, from VRAM 0
    stz OAMADD
    stz OAMADD + 1
    transfer OAMDATA, 0, sprites, 544
    put TM, $10
    put INIDISP, $0F
:   bra :-

backdrop: .word rgb 0, 0, 8
red:      .word rgb 31, 0, 0
green:    .word rgb 0, 31, 0

solidTile:                          ; two tiles, solid in colour 1
    .repeat 2
        .repeat 8
            .word $00FF
        .endrepeat
        .res 16, 0
    .endrepeat

sprites:
    .repeat 96, n
        .byte n, 39, 0, $00
    .endrepeat
    .repeat 18, n
        .byte 14 * n, 119, 0, $02
    .endrepeat
    .repeat 14
        .byte 0, 240, 0, $00
    .endrepeat
    .res 29, $AA                    ; sprites 0 to 115 are large
    .res 3, 0
