; A score of DSP writes that plays, over and over, all that the mixer's fast paths must get right: an echo with
; unequal sides, eight unlike taps and feedback, fed by some voices only, whose short ring wraps many times a second
; and changes length while it plays; pitch modulation of voice 5 by voice 4; noise on voice 7, with its clock
; changed; a sample with a loop point after its start; a sample whose blocks run across the end of sound RAM; key-offs
; in the middle of notes; envelopes changed from ADSR to GAIN and between GAIN modes while they play; notes at several
; pitches, the highest a block in four frames; and one sample played by three voices at once.
;
; Sound RAM:
;   $0000-$0011  the last two blocks of the sample that wraps, copied there by the program once it runs
;   $00E0-$00E2  the player's variables
;   $0100-$01EF  the stack
;   $0200-       the player, its settings and its score
;   $0800        the directory: five samples
;   $0900        0: two blocks of attack, then a wave of four blocks that loops
;   $0A00        1: a triangle of two blocks that loops, which modulates
;   $0B00        2: a block of attack, then two that loop
;   $0C00        3: a block of attack, then one that loops; its first block decodes from the same history and lies
;                at the same place in a voice's kept blocks as that of 2 ($0B00 and $0C00 are 0 modulo 32)
;   $C000-$D7FF  the echo's ring, 6 KB for EDL 3
;   $FFE5-$FFFF  the first three blocks of the sample that wraps, 4: $FFE5, $FFEE, $FFF7, then $0000 and $0009,
;                which loops back to $FFE5
.include "console.inc"
cartridgeHeader "ECHO ROOM", reset
.include "sound_upload.inc"
.include "brr.inc"

backdrop = rgb(4, 10, 18)

reset:  startConsole
        put CGADD, 0
        put CGDATA, <backdrop
        put CGDATA, >backdrop
        put INIDISP, $0F
        uploadSoundProgram room
forever:
        bra forever

.proc room
        pointer   = $E0         ; where the score is read
        ticksLeft = $E2         ; of a rest

        spcBlock $0200
start:  spc mov x, #0
setUp:  spc mov a, !settings+x
        spc bmi copy
        spc mov SPC_DSP_ADDRESS, a
        spc mov a, !settings+1+x
        spc mov SPC_DSP_DATA, a
        spc inc x
        spc inc x
        spc bra setUp

; Page 0 is free only now: the boot ROM kept its pointer there.
copy:   spc mov x, #0
copyByte:
        spc mov a, !wrappedBlocks+x
        spc mov 0+x, a
        spc inc x
        spc cmp x, #wrappedLength
        spc bne copyByte

        spc mov SPC_TARGET0, #250       ; 32 ticks a second
        spc mov SPC_CONTROL, #$01       ; timer 0 on, and the boot ROM off: the DSP then finds the RAM under it
        spc mov a, SPC_COUNTER0

; The score is pairs of a DSP register and its value; a rest is $FE and a number of ticks, and $FF starts again.
rewind: spc mov pointer, #<score
        spc mov pointer+1, #>score
next:   spc mov y, #0
        spc mov a, [pointer]+y
        spc bmi command
        spc mov SPC_DSP_ADDRESS, a
        spc inc y
        spc mov a, [pointer]+y
        spc mov SPC_DSP_DATA, a
        spc incw pointer
        spc incw pointer
        spc bra next
command:
        spc cmp a, #$FF
        spc beq rewind
        spc inc y
        spc mov a, [pointer]+y
        spc mov ticksLeft, a
        spc incw pointer
        spc incw pointer
wait:   spc mov a, SPC_COUNTER0
        spc beq wait
        spc dbnz ticksLeft, wait
        spc bra next

wrappedBlocks:
        .byte $B0, $CB, $BB, $AA, $A9, $99, $99, $99, $99       ; at $0000
        .byte $B3, $9A, $AA, $BB, $BC, $CD, $DE, $EF, $F0       ; at $0009: ends and loops
        wrappedLength = * - wrappedBlocks

.macro set register, value
        .byte register, value
.endmacro

.macro setVoice number, register, value
        .byte 16 * (number) + (register), value
.endmacro

.macro pitch number, value
        setVoice number, DSP_PITCH, <(value)
        setVoice number, DSP_PITCH + 1, >(value)
.endmacro

.macro rest ticks
        .byte $FE, ticks
.endmacro

; Voice, sample, left and right volumes, ADSR1, ADSR2 and GAIN.
.macro voiceSettings number, sample, left, right, adsr1, adsr2, gain
        setVoice number, DSP_SRCN, sample
        setVoice number, DSP_VOLL, left
        setVoice number, DSP_VOLR, right
        setVoice number, DSP_ADSR1, adsr1
        setVoice number, DSP_ADSR2, adsr2
        setVoice number, DSP_GAIN, gain
.endmacro

settings:
        voiceSettings 0, 0, $40, $10, $C9, $8C, 0       ; three voices on one sample
        voiceSettings 1, 0, $18, $38, $C9, $8C, 0
        voiceSettings 2, 0, $30, $30, $CA, $6E, 0
        voiceSettings 3, 2, $28, $20, $FE, $E0, $E8     ; turns to GAIN while it plays
        voiceSettings 4, 1, $20, $08, $8F, $E0, 0       ; at full level, so that it modulates
        voiceSettings 5, 0, $10, $40, $8C, $C8, 0       ; modulated
        voiceSettings 6, 4, $38, $24, $8E, $A6, 0       ; the sample that wraps
        voiceSettings 7, 0, $0C, $1C, $00, $00, $3C     ; noise, at a level held by GAIN
        set DSP_DIR, >directory
        set DSP_PMON, $20
        set DSP_NON, $80
        set DSP_EON, $65
        set DSP_ESA, $C0
        set DSP_EDL, 3
        set DSP_EFB, $50
        set DSP_EVOLL, $38
        set DSP_EVOLR, $12
        set DSP_FIR0, $50
        set DSP_FIR0 + $10, $E8
        set DSP_FIR0 + $20, $20
        set DSP_FIR0 + $30, $F4
        set DSP_FIR0 + $40, $10
        set DSP_FIR0 + $50, $F8
        set DSP_FIR0 + $60, $0C
        set DSP_FIR0 + $70, $EC
        set DSP_MVOLL, $7F
        set DSP_MVOLR, $6C
        set DSP_FLG, $1A
        .byte $FF

        C4 = 2143
        E4 = 2700
        G4 = 3211
        A4 = 3604
        C5 = 2 * C4
        E5 = 2 * E4
        G5 = 2 * G4
        highest = $3FFF                 ; a block in four frames

score:  ; A chord of three voices on one sample, and all the others.
        set DSP_KOF, 0
        pitch 0, C4
        pitch 1, E4
        pitch 2, G4
        pitch 3, A4
        pitch 4, $0800
        pitch 5, $1000
        pitch 6, $1000
        pitch 7, $1000
        set DSP_KON, $FF
        rest 8
        setVoice 3, DSP_ADSR1, $7E      ; to GAIN, bent increase
        rest 4
        set DSP_FLG, $12                ; a slower noise
        rest 4
        set DSP_KOF, $01                ; in the middle of the note
        pitch 6, highest
        rest 4
        setVoice 3, DSP_GAIN, $A8       ; to exponential decrease
        rest 4
        set DSP_FLG, $1E
        pitch 6, $2C00
        rest 4
        setVoice 3, DSP_GAIN, $9A       ; to linear decrease
        rest 4
        set DSP_KOF, 0
        pitch 0, C5
        set DSP_KON, $01
        rest 8
        set DSP_KOF, $5E                ; all but the noise, the modulated voice and the echoing voice 0

        ; Higher, with the other short sample on voice 3 and the ring shortened while it plays.
        rest 8
        set DSP_KOF, 0
        setVoice 3, DSP_SRCN, 3
        setVoice 3, DSP_ADSR1, $FE
        pitch 0, A4
        pitch 1, C5
        pitch 2, highest
        pitch 3, $3000
        pitch 6, highest
        set DSP_KON, $5F
        rest 6
        set DSP_EDL, 1
        set DSP_FLG, $08
        rest 6
        setVoice 2, DSP_ADSR1, $0A      ; to GAIN, direct
        setVoice 2, DSP_GAIN, $50
        pitch 5, $2400
        rest 6
        set DSP_KOF, $04
        setVoice 4, DSP_GAIN, $D4       ; while voice 4 keeps to ADSR
        rest 6
        set DSP_EDL, 3
        pitch 6, $0600
        rest 6
        setVoice 2, DSP_ADSR1, $CA
        set DSP_KOF, $FF
        rest 4

        ; Low, and the first short sample again on voice 3.
        set DSP_KOF, 0
        setVoice 3, DSP_SRCN, 2
        pitch 0, $0400
        pitch 1, $0500
        pitch 2, $0600
        pitch 3, $0C00
        pitch 4, $1800
        pitch 5, $0800
        pitch 6, $1CA0
        set DSP_KON, $FF
        rest 10
        set DSP_FLG, $1C
        setVoice 3, DSP_ADSR1, $7E
        setVoice 3, DSP_GAIN, $C6       ; to GAIN, linear increase
        rest 10
        set DSP_KOF, $7F
        rest 12                         ; the echo rings on
        set DSP_FLG, $1A
        .byte $FF
        spcEndBlock

        spcBlock $0800
directory:
        .word attack, wave
        .word modulator, modulator
        .word firstShort, firstShortLoop
        .word secondShort, secondShortLoop
        .word $FFE5, $FFE5
        spcEndBlock

        spcBlock $0900
attack: .byte $90, $79, $6A, $5B, $4C, $3D, $2E, $1F, $1F
        .byte $7C, $5B, $5B, $4C, $4C, $3D, $3D, $2E, $2E       ; filter 3, from the last block's history
wave:   brrWave 60, 20, 12, 6
        spcEndBlock

        ; A loud triangle, as a modulator must be to move the pitch by much.
        spcBlock $0A00
modulator:
        .byte $C0, $89, $AB, $CD, $EF, $01, $23, $45, $67
        .byte $C3, $76, $54, $32, $10, $FE, $DC, $BA, $98
        spcEndBlock

        spcBlock $0B00
firstShort:
        .byte $A0, $7F, $61, $E3, $5A, $C2, $4B, $D4, $3C
firstShortLoop:
        .byte $A0, $77, $77, $77, $77, $99, $99, $99, $99
        .byte $A3, $66, $66, $66, $66, $AA, $AA, $AA, $AA
        spcEndBlock

        spcBlock $0C00
secondShort:
        .byte $A0, $8E, $2D, $C4, $1B, $F7, $39, $A5, $0E
secondShortLoop:
        .byte $B3, $02, $46, $75, $31, $FD, $B9, $AB, $DF
        spcEndBlock

        ; One period of a sine in 80 samples, on from $FFE5; its last two blocks are those of wrappedBlocks.
        spcBlock $FFE5
        .byte $B0, $01, $12, $23, $34, $45, $55, $66, $67
        .byte $B0, $77, $77, $77, $77, $76, $66, $55, $54
        .byte $B0, $43, $32, $21, $10, $0F, $FE, $ED, $DC       ; at $FFF7
        spcEndBlock
        spcRun start
.endproc
