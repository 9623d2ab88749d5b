; From Start on, this stirs all it can learn into a pool of 64 bytes: the controllers, the beam, timer IRQs, battery
; RAM, the sound CPU's view of the DSP, and the chip that the header names (the test changes it). Select stops it and
; shows the pool as a tile. One cycle of difference on the way gives another picture.
.include "console.inc"
cartridgeHeader "RESTLESS", reset, nmi, irq, , $02, $01
.include "sound_upload.inc"

chipType = $FFD6
hash     = $00
place    = $02                  ; in the pool
buttons  = $04                  ; B, Y, Select, Start and the directions
pool     = $0100

reset:  startConsole
        uploadSoundProgram listener
        stz buttons
        ldx #0
        stx place
        put NMITIMEN, $81
:       lda buttons
        and #$10
        beq :-

        lda chipType
        cmp #$35
        bne :+
        ldx #sa1Start
        stx $2203               ; CRV
        stz $2200               ; CCNT
:       put NMITIMEN, $B1
        cli

loop:   lda SLHV
        lda STAT78
        lda OPHCT
        jsr stir
        lda HVBJOY
        eor JOYSER0
        jsr stir
        lda APUIO1
        jsr stir
        sta APUIO0
        adc f:SRAM
        sta f:SRAM
        jsr askChip
        jsr stir
        lda buttons
        and #$20
        beq loop

        stz NMITIMEN
        loadVram $0000, pool, 64
        loadPalette 0, reset, 512
        put BGMODE, 3
        put BG1SC, $7C
        put TM, $01
        put INIDISP, $0F
:       bra :-

; Mixes A into the hash and the pool, and returns the hash.
stir:   clc
        adc hash
        asl
        adc #$3B
        sta hash
        ldx place
        eor pool, x
        sta pool, x
        txa
        inc
        and #63
        sta place
        lda hash
        rts

; Each chip keeps something from one call to the next.
askChip:
        lda chipType
        cmp #$15
        beq askSuperFx
        cmp #$35
        beq askSa1
        cmp #$03
        beq askDsp1
        lda hash                ; the C4, or nothing
        adc $7000
        sta $7000
        rts

askSuperFx:
        lda hash
        sta $3002               ; R1
        put $303A, $18          ; SCMR
        ldx #fxJob
        stx $301E
        adc $710000
        sta $710000
        eor $3031               ; SFR
        eor $3004               ; R2
        rts

askSa1: lda hash
        sta $3010
        adc $410000
        sta $410000
        eor $400000
        rts

; Turns a vector by the last call's matrix, then sets another.
askDsp1:
        put $3F8000, $0D
        jsr sendThree
        rep #$20
        lda $3F8000
        sep #$20
        pha
        put $3F8000, $01
        jsr sendThree
        jsr sendOne
        pla
        rts
sendThree:
        jsr sendOne
        jsr sendOne
sendOne:
        rep #$20
        lda hash
        xba
        sta $3F8000
        sep #$20
        rts

nmi:    pha
        phx
        lda JOY1 + 1
        sta buttons
        eor JOY2 + 1
        jsr stir
        lda JOY1
        eor JOY2
        jsr stir
        and #$7F
        sta VTIME
        sta HTIME
        stz VTIME + 1
        stz HTIME + 1
        plx
        pla
        rti

irq:    pha
        phx
        lda TIMEUP
        lda 5, s                ; where the program was
        jsr stir
        plx
        pla
        rti

fxJob:  .byte $22, $51          ; with r2, add r1
        .byte $00, $01          ; stop, nop

sa1Start:
        sep #$20
:       lda $10                 ; I-RAM
        adc $400000
        sta $400000
        bra :-

; Plays and releases short notes, and reports a sum of what the DSP shows meanwhile.
listener:
        spcBlock $0300
directory:
        .word wave, wave
wave:   .byte $C0, $44, $44, $44, $44, $44, $44, $44, $44
        .byte $C3, $CC, $CC, $CC, $CC, $CC, $CC, $CC, $CC
        spcEndBlock
        spcBlock $0200
listen: setDsp DSP_DIR, >directory
        setDsp DSP_FLG, $20
        setDsp DSP_MVOLL, $7F
        setDsp DSP_VOLL, $7F
        setDsp DSP_PITCH + 1, $10
        setDsp DSP_GAIN, $7F
        spc mov SPC_TARGET0, #37
        spc mov SPC_CONTROL, #$01
note:   setDsp DSP_KOF, $00
        setDsp DSP_KON, $01
        spc call !report
        setDsp DSP_KOF, $01
        setDsp $09, $55         ; OUTX
        spc call !report
        spc bra note

report: spc mov y, #9
again:  spc mov SPC_DSP_ADDRESS, #$7C   ; ENDX
tick:   spc mov x, SPC_COUNTER0
        spc beq tick
        spc adc a, SPC_DSP_DATA
        spc mov SPC_DSP_ADDRESS, #$08   ; ENVX
        spc adc a, SPC_DSP_DATA
        spc mov SPC_DSP_ADDRESS, #$09
        spc adc a, SPC_DSP_DATA
        spc adc a, SPC_PORT0
        spc mov SPC_PORT0 + 1, a
        spc dbnz y, again
        setDsp $7C, $FF         ; $F3 shows this until it is refreshed
tock:   spc mov x, SPC_COUNTER0
        spc beq tock
        spc adc a, SPC_DSP_DATA
        spc ret
        spcEndBlock
        spcRun listen
