; A game whose last picture depends on everything that two linked machines must have in common. It has 64 KB of
; battery RAM. For 600 frames it logs eight bytes a frame there: pads 1 and 2, how often its main loop has gone round,
; and a count that the sound CPU keeps of its own timer. Then the screen takes the colour of the whole RAM's checksum.

.include "console.inc"
cartridgeHeader "DUEL", reset, nmi, , , $02, $06
.include "sound_upload.inc"

recordSize = 8
logSize = 600 * recordSize
logEnd = 0
spins = 2
checksum = 4

reset:
    startConsole
    uploadSoundProgram clock
    put INIDISP, $0F
    ldx #0
    stx logEnd
    stx spins
    stx checksum
    put NMITIMEN, $81
    rep #$20
:   inc spins
    ldx logEnd
    cpx #logSize
    bcc :-

; checksum = 2 * checksum + its top bit + the next word, and so through both banks
.macro addBank base
    ldx #0
:   lda checksum
    asl
    adc f:base, x
    sta checksum
    inx
    inx
    bpl :-
.endmacro

    addBank SRAM
    addBank SRAM + $10000
    sep #$20
    stz CGADD
    lda checksum
    sta CGDATA
    lda checksum + 1
    sta CGDATA
:   bra :-

nmi:
    rep #$30
    pha
    phx
    ldx logEnd
    cpx #logSize
    bcs done
    lda JOY1
    sta f:SRAM, x
    lda JOY2
    sta f:SRAM + 2, x
    lda spins
    sta f:SRAM + 4, x
    lda $2140
    sta f:SRAM + 6, x
    txa
    adc #recordSize
    sta logEnd
done:
    plx
    pla
    rti

clock:
    spcBlock $0200
start:
    .byte $8F, $07, $FA                 ; timer 0 counts to 7
    .byte $8F, $01, $F1                 ; and runs
    .byte $84, $FD                      ; adc a, its count
    .byte $C4, $F4                      ; mov port 0, a
    .byte $2F, $FA                      ; and again
    spcEndBlock
    spcRun start
