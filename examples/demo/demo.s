; TAVRO's demo. Two scenes take turns, every half minute or when Start is pressed:
;
;   dusk    three scrolling layers under an HDMA sky, translucent clouds, and 128 sprites that the pad moves
;   flight  islands in mode 7 perspective; the pad steers
;
; The pictures and tables come from paint.cpp.

.include "console.inc"
cartridgeHeader "TAVRO DEMO", reset, nmi

sceneLength = 1800
horizon     = 99
titleHeight = 64

padStart = $10                  ; in the pad word's high byte
padUp    = $08
padDown  = $04
padLeft  = $02
padRight = $01

.zeropage
firstVariable:
frame:      .res 2
sceneFrame: .res 2
flying:     .res 1
padHeld:    .res 1
padPressed: .res 1
swarmX:     .res 1
swarmY:     .res 1
phases:     .res 4
heading:    .res 1
flightX:    .res 2              ; in 64ths of a pixel
flightY:    .res 2
frameDone:  .res 1
endOfVariables:

.bss
sprites:    .res 512 + 32
farScroll:  .res 11             ; HDMA: the title stands still while the mountains move

.code

.macro hdmaChannel channel, register, mode, table
        ldx #(<register << 8) | mode
        stx DMAP + channel * 16
        ldx #.loword(table)
        stx A1T + channel * 16
        stz A1B + channel * 16
.endmacro

; The two halves of a scroll register, from the 16-bit accumulator.
.macro putTwice register
        sep #$20
        sta register
        xba
        sta register
        rep #$20
.endmacro

.proc reset
        startConsole
        ldx #endOfVariables - firstVariable - 1
:       stz firstVariable,x
        dex
        bpl :-
        ldx #SETINI - OBSEL     ; most video registers take two writes
:       stz OBSEL,x
        stz OBSEL,x
        dex
        bpl :-
        put COLDATA, $E0

        loadVram $0000, vramLow, $8000
        loadVram $4000, vramHigh, $8000
        loadPalette 0, palette, 512
        put OBSEL, $03          ; 8 and 16 pixels, tiles at $6000
        put BG1SC, $68
        put BG2SC, $6C
        put BG3SC, $78
        put BG12NBA, $44
        put BG34NBA, $07
        put TS, $04             ; the clouds are added ...
        put CGWSEL, $02
        put CGADSUB, $22        ; ... to the sky and the mountains

        jsr dressSprites
        put swarmX, 122
        put swarmY, 132
        ldx #10
:       lda farScrollTemplate,x
        sta farScroll,x
        dex
        bpl :-

        php
        jsr startMusic
        plp
        put NMITIMEN, $81

loop:   jsr chooseScene
        lda flying
        bne :+
        jsr moveSwarm
        bra wait
:       jsr steer
wait:   put frameDone, 1
:       wai
        lda frameDone
        bne :-
        bra loop
.endproc

; Eight rainbow stretches of sixteen; every other orb is a large one.
.proc dressSprites
        ldx #0
next:   rep #$20
        txa
        lsr
        sep #$20
        lsr
        lsr
        lsr
        lsr
        and #$0E
        ora #$21                ; priority 2, second tile table
        sta sprites + 3,x
        txa
        and #4
        lsr
        ora #$C0
        sta sprites + 2,x
        inx
        inx
        inx
        inx
        cpx #512
        bne next
        lda #%00100010
:       sta sprites,x
        inx
        cpx #512 + 32
        bne :-
        rts
.endproc

.proc chooseScene
        ldx frame
        inx
        stx frame
        ldx sceneFrame
        inx
        lda padPressed
        and #padStart
        bne change
        cpx #sceneLength
        bne keep
change: lda flying
        eor #1
        sta flying
        ldx #0
keep:   stx sceneFrame
        rts
.endproc

.macro nudge variable, less, more
        .local notLess, notMore
        lda padHeld
        and #less
        beq notLess
        dec variable
        dec variable
notLess:
        lda padHeld
        and #more
        beq notMore
        inc variable
        inc variable
notMore:
.endmacro

; Each coordinate is the sum of two sine waves, which run along the chain of orbs at different speeds.
.proc moveSwarm
        nudge swarmX, padLeft, padRight
        nudge swarmY, padUp, padDown
        lda frame
        sta phases
        clc
        adc #64
        sta phases + 1
        rep #$20
        lda frame
        lsr
        sep #$20
        eor #$FF
        sta phases + 2
        clc
        adc #64
        sta phases + 3

        lda #0
        xba                     ; indexes stay below 256
        ldy #0
next:   .repeat 4, wave
        lda phases + wave
        clc
        adc #2 + (wave / 2) * 6 * 2
        sta phases + wave
        .endrepeat
        lda phases + 2
        tax
        lda sine,x
        pha
        lda phases
        tax
        lda sine,x
        asl
        clc
        adc swarmX
        sta sprites,y
        pla
        cmp #$80
        ror
        clc
        adc sprites,y
        sta sprites,y

        lda phases + 3
        tax
        lda sine,x
        cmp #$80
        ror
        pha
        lda phases + 1
        tax
        pla
        clc
        adc sine,x
        clc
        adc swarmY
        sta sprites + 1,y
        iny
        iny
        iny
        iny
        cpy #512
        bne next
        rts
.endproc

; Adds twice the sine of `heading` + `turn` to a 16-bit position.
.macro flyAlong position, turn
        lda heading
        clc
        adc #turn
        rep #$20
        and #$FF
        tax
        lda sine - 1,x          ; the sine in the high byte, then shifted down with its sign
        and #$FF00
        .repeat 7
        cmp #$8000
        ror
        .endrepeat
        clc
        adc position
        sta position
        sep #$20
.endmacro

.proc steer
        lda padHeld
        and #padLeft
        beq :+
        dec heading
:       lda padHeld
        and #padRight
        beq :+
        inc heading
:       flyAlong flightX, 0
        flyAlong flightY, 192
        rts
.endproc

.proc nmi
        rep #$30
        pha
        phx
        sep #$20
        lda RDNMI
        lda frameDone
        beq leave
        stz frameDone

        ldx #0
        stx OAMADD
        transfer OAMDATA, 0, sprites, 512 + 32
        put BGMODE, 1
        hdmaChannel 2, BG2HOFS, 3, farScroll
        lda flying
        bne :+
        jsr showDusk
        bra shown
:       jsr showFlight
shown:  put INIDISP, $0F

:       lda HVBJOY
        lsr
        bcs :-
        lda padHeld
        eor #$FF
        and JOY1 + 1
        sta padPressed
        lda JOY1 + 1
        sta padHeld

leave:  rep #$20
        plx
        pla
        rti
.endproc

.a8
.i16

.proc showDusk
        put TM, $13
        rep #$20
        lda frame
        putTwice BG1HOFS
        lda frame
        lsr
        lsr
        sta farScroll + 6
        lsr
        eor #$FFFF
        putTwice BG3HOFS
        stz farScroll + 8
        lda #0
        putTwice BG1VOFS
        lda #0
        putTwice BG3VOFS
        sep #$20
        hdmaChannel 1, CGADD, 3, duskSky
        put HDMAEN, %00000110
        rts
.endproc

; Feeds one element of the matrix from the table of `heading` + `turn`; there are 128 tables to a bank.
.macro matrixChannel channel, register, turn
        ldx #(<register << 8) | 2
        stx DMAP + channel * 16
        stz A1T + channel * 16
        lda heading
        clc
        adc #turn
        cmp #$80
        ora #$80
        sta A1T + channel * 16 + 1
        lda #^perspective
        adc #0
        sta A1B + channel * 16
.endmacro

.macro centreOn position, centre, scroll, screenOffset
        lda position
        .repeat 6
        lsr
        .endrepeat
        pha
        putTwice centre
        pla
        sec
        sbc #screenOffset
        putTwice scroll
.endmacro

.proc showFlight
        rep #$20
        centreOn flightX, M7X, BG1HOFS, 128
        centreOn flightY, M7Y, BG1VOFS, 240
        lda heading
        asl
        asl
        sta farScroll + 6
        putTwice BG3HOFS
        lda #34
        sta farScroll + 8
        putTwice BG3VOFS
        sep #$20
        hdmaChannel 0, TM, 0, flightLayers
        hdmaChannel 1, CGADD, 3, flightSky
        hdmaChannel 3, BGMODE, 0, flightModes
        matrixChannel 4, M7A, 0
        matrixChannel 5, M7B, 64
        matrixChannel 6, M7C, 192
        matrixChannel 7, M7D, 0
        put HDMAEN, $FF
        rts
.endproc

.include "music.inc"

.rodata
farScrollTemplate:
              .byte titleHeight, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0
flightLayers: .byte horizon, $02, 1, $01, 0
flightModes:  .byte horizon, 1, 1, 7, 0
duskSky:      .incbin "dusk_sky.bin"
flightSky:    .incbin "flight_sky.bin"
sine:         .incbin "sine.bin"
palette:      .incbin "palette.bin"

.segment "VRAMLOW"
vramLow:      .incbin "vram.bin", 0, $8000
.segment "VRAMHIGH"
vramHigh:     .incbin "vram.bin", $8000, $8000
.segment "PERSPECTIVE"
perspective:  .incbin "perspective.bin"
