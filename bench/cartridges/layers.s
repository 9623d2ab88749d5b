; A hard case for the renderers: three scrolling layers of random tiles and 128 sprites of 16x16 in all priorities.
; BG2 is on the sub screen, and is added to BG1, the sprites and the backdrop.

.include "console.inc"
cartridgeHeader "LAYERS", reset, nmi

scroll = 2

reset:
    startConsole
    jsr fillVideoMemory
    ldx #0
    stx OAMADD
    ldy #128
:   jsr random
    sta OAMDATA
    tya
    lsr
    sta scroll
    tya
    adc scroll              ; spread over 192 lines
    sta OAMDATA
    jsr random
    sta OAMDATA
    xba
    sta OAMDATA
    dey
    bne :-
    ldy #32
:   stz OAMDATA
    dey
    bne :-

    put OBSEL, $60
    put BGMODE, $09
    put BG1SC, $61
    put BG2SC, $69
    put BG3SC, $71
    put TM, $15
    put TS, $02
    put CGWSEL, $02
    put CGADSUB, $31
    put INIDISP, $0F
    put NMITIMEN, $80
:   wai
    bra :-

nmi:
    inc scroll
    lda scroll
    sta BG1HOFS
    stz BG1HOFS
    sta BG2VOFS
    stz BG2VOFS
    lsr
    sta BG3HOFS
    stz BG3HOFS
    rti

.include "random_scene.inc"
