; A game in play. A band of BG mode 1 over a mode 7 floor in perspective, whose matrix HDMA sets on every line; HDMA
; also gives each line its fixed colour and switches the colour math between the two parts. 64 sprites move over the
; floor, clouds float behind it as priority-0 sprites, a shadow on the sub screen darkens it by half, and a HUD of 16
; sprites counts the frames. The whole of OAM goes up in every vertical blank with the screen forced blank. The
; demo's tune plays on eight voices with echo.

.include "console.inc"
cartridgeHeader "GAME IN PLAY", reset, nmi

BAND_LINES  = 64              ; of mode 1, above the floor
FLOOR_LINES = 160
MOVERS      = 64              ; sprites 0-63; 64-79 are the HUD, 80-87 the clouds and 88 the shadow
HUD         = 64
CLOUDS      = 80
SHADOW      = 88

frame    = $10
distance = $12
path     = $14
speeds   = $0200              ; a byte for each mover
oamImage = $0300              ; 512 bytes of entries and 32 of size bits

reset:
    startConsole
    jsr fillVideoMemory
    ; The first 32 tiles of the plane are clear, so that what lies behind the floor shows through its holes.
    ldx #0
    stx VMADD
    transfer VMDATA + 1, $08, zero, 32 * 64
    jsr placeSprites

    put OBSEL, $63            ; 16x16 and 32x32, at word $6000
    put BG1SC, $40            ; the band's maps and tiles lie above the plane
    put BG2SC, $48
    put BG12NBA, $55
    put M7SEL, $80            ; outside the plane is clear too
    put TM, $13
    put TS, $10               ; the sprites, and so the shadow, on the sub screen
    ldx #$0001
    stx frame
    jsr startMusic
    jsr setUpHdma
    put INIDISP, $0F
    put NMITIMEN, $80

main:
    jsr think
    jsr moveSprites
    wai
    bra main

; Each mover weighs its way to the first: how far, in which direction, and four steps of a path there.
think:
    rep #$20
    ldx #4
@mover:
    lda oamImage, x
    sec
    sbc oamImage
    bpl :+
    eor #$FFFF
    inc a
:   sta distance
    ldy #4
@step:
    lsr a
    clc
    adc distance
    cmp #$4000
    bcc :+
    sbc #$4000
:   sta distance
    and #$0F0F
    ora path
    sta path
    dey
    bne @step
    inx
    inx
    inx
    inx
    cpx #4 * MOVERS
    bne @mover
    sep #$20
    rts

; Random places, tiles and speeds for the movers; a row of digits for the HUD; clouds and a shadow of 32x32 in
; priority 0; and the rest below the picture.
placeSprites:
    ldy #0
@mover:
    jsr random
    sta oamImage, y
    xba
    and #$7F
    clc
    adc #BAND_LINES + 8
    sta oamImage + 1, y
    jsr random
    sta oamImage + 2, y
    xba
    and #$0E
    ora #$20
    sta oamImage + 3, y
    and #$06
    lsr a
    inc a
    pha
    tya
    lsr a
    lsr a
    tax
    pla
    sta speeds, x
    iny
    iny
    iny
    iny
    cpy #4 * MOVERS
    bne @mover

    ldx #0
:   txa
    asl a
    asl a
    sta oamImage + 4 * HUD, x
    put {oamImage + 4 * HUD + 1, x}, 8
    put {oamImage + 4 * HUD + 3, x}, $30
    inx
    inx
    inx
    inx
    cpx #4 * 16
    bne :-

    ldx #0
:   txa
    asl a
    asl a
    asl a
    sta oamImage + 4 * CLOUDS, x
    txa
    clc
    adc #BAND_LINES + 16
    sta oamImage + 4 * CLOUDS + 1, x
    put {oamImage + 4 * CLOUDS + 2, x}, $40
    put {oamImage + 4 * CLOUDS + 3, x}, $02
    inx
    inx
    inx
    inx
    cpx #4 * 8
    bne :-
    put oamImage + 4 * SHADOW + 2, $44
    stz oamImage + 4 * SHADOW + 3

    ldx #4 * (SHADOW + 1)
:   put {oamImage + 1, x}, 240
    inx
    inx
    inx
    inx
    cpx #512
    bne :-
    ldx #0
:   stz oamImage + 512, x
    inx
    cpx #32
    bne :-
    put oamImage + 512 + CLOUDS / 4, $AA
    put oamImage + 512 + CLOUDS / 4 + 1, $AA
    put oamImage + 512 + SHADOW / 4, $02
    rts

.a8
.i16
setUpHdma:
    ldx #0
:   lda hdmaChannels, x
    sta DMAP + $10, x         ; channels 1 to 5
    inx
    cpx #5 * $10
    bne :-
    put HDMAEN, $3E
    rts

moveSprites:
    rep #$20
    inc frame
    sep #$20
    ldx #0
    ldy #0
@mover:
    lda oamImage, x           ; X goes on by its speed
    clc
    adc speeds, y
    sta oamImage, x
    lda frame
    lsr
    lsr
    eor speeds, y
    and #$03
    beq :+
    lda oamImage + 1, x       ; and Y wanders down the floor
    inc a
    cmp #224
    bcc @keepY
    lda #BAND_LINES - 16
@keepY:
    sta oamImage + 1, x
:   lda oamImage + 2, x       ; each shows the next tile now and then
    adc #0
    sta oamImage + 2, x
    inx
    inx
    inx
    inx
    iny
    cpy #MOVERS
    bne @mover

    ; The HUD shows the frame count, a digit a sprite.
    lda frame
    ldx #4 * HUD + 2
:   sta oamImage, x
    lsr a
    inx
    inx
    inx
    inx
    cpx #4 * (HUD + 16) + 2
    bne :-

    ; The clouds drift, and the shadow follows the first mover.
    ldx #4 * CLOUDS
:   dec oamImage, x
    inx
    inx
    inx
    inx
    cpx #4 * (CLOUDS + 8)
    bne :-
    lda oamImage
    sta oamImage + 4 * SHADOW
    lda oamImage + 1
    clc
    adc #12
    sta oamImage + 4 * SHADOW + 1
    rts

; OAM, the scroll of both parts and the plane's centre. The screen is off while OAM is written.
nmi:
    rep #$30
    pha
    phx
    sep #$20
    put INIDISP, $8F
    ldx #0
    stx OAMADD
    transfer OAMDATA, 0, oamImage, 544
    lda frame
    sta BG1HOFS
    stz BG1HOFS
    lsr a
    sta BG1VOFS
    stz BG1VOFS
    sta BG2HOFS
    stz BG2HOFS
    lda frame
    sta M7X
    stz M7X
    lsr a
    sta M7Y
    stz M7Y
    put INIDISP, $0F
    rep #$30
    plx
    pla
    rti

zero: .byte 0

; Mode, register and table of channels 1 to 5, 16 bytes each.
hdmaChannels:
    .byte $00, <BGMODE
    .word screenModes
    .byte 0
    .res 11
    .byte $03, <M7A
    .word matrixAB
    .byte 0
    .res 11
    .byte $03, <M7C
    .word matrixCD
    .byte 0
    .res 11
    .byte $00, <COLDATA
    .word fixedColours
    .byte 0
    .res 11
    .byte $01, <CGWSEL
    .word colourMath
    .byte 0
    .res 11

screenModes:
    .byte BAND_LINES, $09, 1, $07, 0

; The floor turned by about 20 degrees, its scale falling from 2 at the horizon to 0.18 at the bottom.

matrixAB:
    .byte BAND_LINES
    .word $0100, 0
    .repeat 2, half
        .byte $80 | (FLOOR_LINES / 2)
        .repeat FLOOR_LINES / 2, row
            scale .set 8192 / (half * FLOOR_LINES / 2 + row + 16)
            .word scale * 962 / 1024, scale * 350 / 1024
        .endrepeat
    .endrepeat
    .byte 0

matrixCD:
    .byte BAND_LINES
    .word 0, $0100
    .repeat 2, half
        .byte $80 | (FLOOR_LINES / 2)
        .repeat FLOOR_LINES / 2, row
            scale .set 8192 / (half * FLOOR_LINES / 2 + row + 16)
            .word .loword(-(scale * 350 / 1024)), scale * 962 / 1024
        .endrepeat
    .endrepeat
    .byte 0

; A blue sky over the band, then a grey haze that thins towards the bottom.
fixedColours:
    .byte $80 | BAND_LINES
    .repeat BAND_LINES, line
        .byte $80 | (31 - line / 3)
    .endrepeat
    .repeat 2, half
        .byte $80 | (FLOOR_LINES / 2)
        .repeat FLOOR_LINES / 2, row
            .byte $E0 | (20 - (half * FLOOR_LINES / 2 + row) / 8)
        .endrepeat
    .endrepeat
    .byte 0

; The band adds the sky's colour to BG2 and the backdrop; the floor takes half of the sub screen away from BG1.
colourMath:
    .byte BAND_LINES, $00, $22
    .byte 1, $02, $C1
    .byte 0

.include "random_scene.inc"
.include "demo/music.inc"
