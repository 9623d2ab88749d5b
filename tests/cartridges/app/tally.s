; Keeps a tally in the chip that the header names (the test changes it), and shows it. A adds one, Select switches
; between 224 and 239 lines, and X between full brightness and none. The picture depends on nothing else, so every
; kind of cartridge must show the same. A tone sounds. The battery RAM gets the tally, the region and a count of frames.
.include "console.inc"
cartridgeHeader "TALLY", reset, nmi, , , $02, $01
.include "sound_upload.inc"

mapMode    = $FFD5
chipType   = $FFD6
bonus      = $FFDB              ; is added to the tally that is shown; only a cheat changes it
tally      = $00
lastHeld   = $02
pressed    = $04
lines      = $06
brightness = $07
asked      = $08                ; not zero: as if A were pressed
frames     = $0A
tile       = $10                ; 32 bytes
map        = $0200              ; 2 KB

reset:  startConsole
        uploadSoundProgram tone
        ldx #0
        stx tally
        stx lastHeld
        stx frames
        stz asked
        stz lines
        put brightness, $0F
        jsr drawPattern
        jsr startChip
        put NMITIMEN, $81
:       wai
        bra :-

; Sixteen tiles and eight palettes, so that no two rows look alike.
drawPattern:
        rep #$20
        lda #0
        tax
:       pha
        and #$1C0F
        sta map, x
        pla
        clc
        adc #$0135
        inx
        inx
        cpx #$800
        bne :-
        sep #$20
        loadVram $7C00, map, $800
        loadVram $0000, noise, 512
        loadPalette 0, noise, 512
        put BGMODE, 1
        put BG1SC, $7C
        put TM, $01
        rts

startChip:
        lda chipType
        cmp #$35
        bne :+
        stz $3000
        ldx #sa1Program
        stx $2203               ; CRV
        stz $2200               ; CCNT
:       stz $3004               ; the SuperFX's R2
        stz $3005
        stz $4807               ; one of the S-DD1's banks
        rts

nmi:    lda RDNMI
        rep #$20
        lda lastHeld
        eor #$FFFF
        and JOY1
        sta pressed
        lda JOY1
        sta lastHeld
        inc frames
        lda frames
        sta f:SRAM + 2
        sep #$20

        lda pressed + 1
        and #$20
        lsr
        lsr
        lsr
        eor lines
        sta lines
        sta SETINI
        bit pressed
        bvc :+
        lda brightness
        eor #$0F
        sta brightness
:       lda brightness
        sta INIDISP
        lda STAT78
        sta f:SRAM + 1
        lda pressed
        and #$80
        ora asked
        beq :+
        stz asked
        jsr addOne
        sta tally
        sta f:SRAM
        sta f:$306000           ; where HiROM and the SA-1 have their battery

:       lda tally
        clc
        adc bonus
        ldx #31
:       sta tile, x
        dex
        bpl :-
        loadVram $0000, tile, 32
        rti

; Returns the next tally.
addOne: lda chipType
        cmp #$15
        beq bySuperFx
        cmp #$35
        beq bySa1
        cmp #$43
        beq bySdd1
        cmp #$05
        beq byDsp1
        cmp #$F3
        beq byC4
        lda tally
        inc
        rts

bySuperFx:
        put $303A, $18          ; SCMR
        ldx #fxJob
        stx $301E
:       lda $3030
        and #$20
        bne :-
        lda $3004
        rts

bySa1:  inc $3000
:       lda $3000
        bne :-
        lda $3001
        rts

bySdd1: inc $4807
        lda $4807
        rts

; A state holds nothing of the C4 or the DSP-1: the tally only passes through them.
byC4:   lda tally
        sta $7000
        inc $7000
        lda $7000
        rts

.macro halveDoubled port
        put f:port, $00         ; multiply
        rep #$20
        lda tally
        inc
        asl
        sta f:port
        lda #$4000
        sta f:port
        lda f:port
        sep #$20
        rts
.endmacro

byDsp1: lda mapMode
        lsr
        bcs :+
        halveDoubled $3F8000
:       halveDoubled $006000

fxJob:  .byte $D2, $00, $01     ; inc r2, stop, nop

; Counts in X, whenever the first byte of I-RAM asks for it.
sa1Program:
        sep #$30
        ldx #0
:       lda $00
        beq :-
        inx
        stx $01
        stz $00
        bra :-

noise:  .repeat 512, i
            .byte <((i * i * 37 + i * 101) / 7)
        .endrepeat

tone:   spcBlock $0300
directory:
        .word wave, wave
wave:   .byte $C0, $44, $44, $44, $44, $44, $44, $44, $44
        .byte $C3, $CC, $CC, $CC, $CC, $CC, $CC, $CC, $CC
        spcEndBlock
        spcBlock $0200
play:   setDsp DSP_DIR, >directory
        setDsp DSP_FLG, $20
        setDsp DSP_MVOLL, $7F
        setDsp DSP_VOLL, $7F
        setDsp DSP_PITCH + 1, $10
        setDsp DSP_GAIN, $7F
        setDsp DSP_KOF, $00
        setDsp DSP_KON, $01
idle:   spc bra idle
        spcEndBlock
        spcRun play
