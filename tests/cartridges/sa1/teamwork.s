; The SA-1 does two sums and reports them by an IRQ. It then works from I-RAM, on ROM that it has moved to
; other banks, until the main processor stops it in the hundredth frame. Everything is reported in BW-RAM.

.include "console.inc"
cartridgeHeader "TEAMWORK", reset, nmi, , $23, $35

CCNT = $2200
SIE  = $2201
SIC  = $2202
CRV  = $2203
SCNT = $2209
SIV  = $220E
DXB  = $2221
BMAP = $2225
DCNT = $2230
SDA  = $2232
DDA  = $2235
DTC  = $2238
MCNT = $2250
MA   = $2251
MB   = $2253
SFR  = $2300
MR   = $2306

product  = $400000
quotient = $400004              ; and the remainder
status   = $400008              ; $2300 as the IRQ handler found it
starts   = $400009              ; counts up from the $FF of a new battery
frames   = $40000A
pressed  = $40000B              ; the B button was down in some frame
lateIrq  = $40000C              ; the frame of a second IRQ through the replaced vector
; The running total is at $41E000: block 15, which the SA-1 sees at $6000.

reset:
    startConsole
    lda starts
    inc
    sta starts
    lda #0
    sta frames
    sta pressed
    ldx #sa1Start
    stx CRV
    put SIE, $80
    stz CCNT
    put NMITIMEN, $81
    cli
:   lda frames                  ; the scheduler learns that this is an idle loop, which no state remembers
    bra :-

nmi:
    lda JOY1 + 1
    ora pressed
    sta pressed
    lda frames
    cmp #100
    beq @done
    inc
    sta frames
    cmp #99
    bcc @done
    beq @askForIrq
    put CCNT, $40
    rti
@askForIrq:
    put SCNT, $C0
@done:
    rti

irq:
    lda frames
    bne :+
    lda SFR
    sta status
    bra :++
:   sta lateIrq
:   put SIC, $80
    rti

.macro calculate mode, left, right, result
    put MCNT, mode
    ldx #left & $FFFF
    stx MA
    ldx #right
    stx MB
    rep #$20
    lda MR
    sta result
    lda MR + 2
    sta result + 2
    sep #$20
.endmacro

sa1Start:                       ; in emulation mode, as any 65816 after its reset
    clc
    xce
    rep #$10
    sep #$20
    calculate 0, -1234, 567, product
    calculate 1, 30000, 7, quotient
    ldx #irq
    stx SIV
    put SCNT, $C5

    stz DXB                     ; banks $D0-$DF show the start of the image
    put BMAP, 15
    stz DCNT
    ldx #work
    stx SDA
    stz SDA + 2
    ldx #workEnd - work
    stx DTC
    ldx #$3400
    stx DDA
    rep #$20
    stz $6000
    jmp $3400

work:
    inx
    txa
    and #$00FF
    tax
    lda $D00000,x
    eor pressed - 1
    adc $6000
    sta $6000
    bra work
workEnd:
