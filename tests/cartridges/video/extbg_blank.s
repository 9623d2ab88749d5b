; Mode 7 with EXTBG and BG2 alone on the main screen, over a plane whose every pixel is $81: colour 1, green, with
; priority. HDMA keeps lines 1 to 60 forced blank at brightness 15 over a red backdrop, which must not show there.
    .include "console.inc"
    cartridgeHeader "EXTBG AND BLANK", reset

reset:
    startConsole
    loadPalette 0, colours, 4
    loadPalette $81, white, 2
    loadVram $0000, tile, 128
    stz M7A
    put M7A, 1
    stz M7D
    put M7D, 1
    put BGMODE, 7
    put SETINI, $40
    put TM, $02
    feed 1, INIDISP, 0, blank
    put HDMAEN, %10
    put INIDISP, $0F
:   bra :-

colours: .word rgb 31, 0, 0
         .word rgb 0, 31, 0
white:   .word rgb 31, 31, 31

tile:                               ; tile 0, which the empty map names everywhere
    .repeat 64
        .byte 0, $81
    .endrepeat

blank:
    .byte 60, $8F, 1, $0F, 0
