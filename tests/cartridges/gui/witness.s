; Shows what the GUI has done to a game. It counts its starts in the first byte of its battery RAM, plays a tone on
; the left, and paints the screen blue, or red while Start is held. Select makes the picture 239 lines tall for good.
    .include "console.inc"
    cartridgeHeader "Witness", reset, nmi, , , $02, 1

reset:
    startConsole
    lda f:SRAM                      ; a new battery holds $FF
    inc
    sta f:SRAM
    put INIDISP, $0F
    put NMITIMEN, $81

    lda #$AA
:   cmp APUIO0
    bne :-
    lda #$CC
    ldx #0
next:                               ; each pair of bytes is a block for the sound CPU's boot ROM
    ldy soundWrites, x
    sty APUIO2
    sta APUIO1
    jsr handshake
    lda soundWrites + 2, x
    sta APUIO1
    lda #0
    jsr handshake
    lda soundWrites + 3, x
    sta APUIO1
    lda #1
    jsr handshake
    lda #4
    inx
    inx
    inx
    inx
    cpx #soundWritesEnd - soundWrites
    bne next
:   wai
    bra :-

handshake:
    sta APUIO0
:   cmp APUIO0
    bne :-
    rts

nmi:
    pha
    lda JOY1 + 1
    and #$20
    beq :+
    put SETINI, $04
:   stz CGADD
    lda JOY1 + 1
    and #$10
    beq :+
    put CGDATA, $1F
    stz CGDATA
    pla
    rti
:   stz CGDATA
    put CGDATA, $7C
    pla
    rti

.macro dsp register, value
    .word $F2, register | value << 8
.endmacro

soundWrites:
    .word $0200, $0300, $0202, $0300                                        ; the sample directory
    .word $0300, $77B3, $0302, $7777, $0304, $9977, $0306, $9999, $0308, $0099 ; one looping block: a square wave
    dsp $6C, $20                    ; FLG: no echo
    dsp $5D, $02                    ; DIR
    dsp $0C, $7F                    ; MVOL
    dsp $1C, $7F
    dsp $00, $7F                    ; voice 0: VOL, PITCH, SRCN, ADSR1, GAIN
    dsp $01, $00
    dsp $02, $00
    dsp $03, $04
    dsp $04, $00
    dsp $05, $00
    dsp $07, $7F
    dsp $5C, $00                    ; KOF
    dsp $4C, $01                    ; KON
soundWritesEnd:
