; A busy picture for the output filters: one scrolling background of random tiles in random colours.

.include "console.inc"
cartridgeHeader "NOISE", reset, nmi

scroll = 2

reset:
    startConsole
    jsr fillVideoMemory
    stz BGMODE
    put TM, 1
    put INIDISP, $0F
    put NMITIMEN, $80
:   wai
    bra :-

nmi:
    inc scroll
    lda scroll
    sta BG1HOFS
    stz BG1HOFS
    rti

.include "random_scene.inc"
