; Asks the console's interrupt lines, its divider, its latch flag and its DMA modes 5-7 what they do, keeps each answer
; in work RAM and shows it on the screen with PASS or FAIL beside it. The backdrop is a gradient that HDMA draws in
; transfer mode 7 into colour 0.
    .include "console.inc"
    .include "text.inc"
    cartridgeHeader "CPU LINES", reset, nmi, irq

CGREAD = $213B

; What each check found, in the order of the rows on the screen.
irqEntries      = $20               ; IRQs taken in one frame from one V-timer match: the handler never reads TIMEUP
timeUpAfterStz  = $21               ; TIMEUP after the handler's STZ NMITIMEN
lateNmis        = $22               ; NMIs taken by enabling them in V-blank, before RDNMI was read
nmisAfterRead   = $23               ; and by enabling them again after it was read
quotientAfterMultiply = $24         ; RDDIV, word
productAfterMultiply  = $26         ; RDMPY, word
latchFlag       = $28               ; STAT78 bit 6 after SLHV, then after that read
latchFlagAgain  = $29
latchFlagWrio   = $2A               ; after WRIO bit 7 falls
dmaMode5        = $30               ; colours 16 and 17, words
dmaMode6        = $34               ; colours 32 and 33
dmaMode7        = $38               ; colour 48
hdmaColour      = $3A               ; colour 0 at V-blank
done            = $3F               ; $A5 once every row is shown

nmiCount        = $40
ok              = $41

.macro showByte address
    lda address
    jsr printHex
.endmacro

.macro showWord address
    lda address + 1
    jsr printHex
    lda address
    jsr printHex
.endmacro

.macro expectByte address, value
    .local same
    lda address
    cmp #value
    beq same
    stz ok
same:
.endmacro

.macro expectWord address, value
    expectByte address, <(value)
    expectByte address + 1, >(value)
.endmacro

; PASS or FAIL at the end of the row, by `ok`.
.macro verdict row
    ldy #textMap + 32 * (row) + 28
    jsr printVerdict
.endmacro

.macro readColour colour, destination
    put CGADD, colour
    lda CGREAD
    sta destination
    lda CGREAD
    sta destination + 1
.endmacro

reset:
    startConsole
    ldx #$7F
:   stz 0, x
    dex
    bpl :-
    showText

    jsr checkIrqLine
    jsr checkNmiLine
    jsr checkDivider
    jsr checkLatchFlag
    jsr checkDmaModes

    print 1, 1, "CPU SIDE"
    jsr showIrqLine
    jsr showNmiLine
    jsr showDivider
    jsr showLatchFlag
    jsr showDmaModes

    feed 1, CGADD, 7, gradient
    put HDMAEN, 2
    put INIDISP, $0F
    jsr waitVblankEnd
    jsr waitVblankStart
    jsr waitVblankEnd
    jsr waitVblankStart
    readColour 0, hdmaColour
    put INIDISP, $80
    jsr showGradient
    put INIDISP, $0F
    lda #$A5
    sta done
:   bra :-

waitVblankStart:
:   bit HVBJOY
    bpl :-
    rts

waitVblankEnd:
:   bit HVBJOY
    bmi :-
    rts

; The timer's IRQ is a level: a handler that does not read TIMEUP is entered again until it turns the timer off, which
; also clears the flag.
checkIrqLine:
    jsr waitVblankEnd
    ldx #100
    stx VTIME
    put NMITIMEN, $20
    cli
    jsr waitVblankStart
    sei
    lda TIMEUP
    sta timeUpAfterStz
    rts

irq:
    pha
    inc irqEntries
    lda irqEntries
    cmp #4
    bne :+
    stz NMITIMEN
:   pla
    rti

; The NMI comes on the rise of NMITIMEN bit 7 AND the flag of RDNMI: late in V-blank too, but not once it was read.
checkNmiLine:
    jsr waitVblankEnd
    jsr waitVblankStart
    put NMITIMEN, $80
    lda nmiCount
    sta lateNmis
    lda RDNMI
    stz NMITIMEN
    put NMITIMEN, $80
    lda nmiCount
    sec
    sbc lateNmis
    sta nmisAfterRead
    stz NMITIMEN
    rts

nmi:
    inc nmiCount
    rti

; A multiply leaves its multiplier in RDDIV.
checkDivider:
    ldx #$1234
    stx WRDIV
    put WRDIVB, $10
    put WRMPYA, $12
    put WRMPYB, $34
    ldx RDDIV
    stx quotientAfterMultiply
    ldx RDMPY
    stx productAfterMultiply
    rts

; STAT78 bit 6 tells that the counters were latched, once.
checkLatchFlag:
    lda SLHV
    lda STAT78
    and #$40
    sta latchFlag
    lda STAT78
    and #$40
    sta latchFlagAgain
    put WRIO, $80
    put WRIO, $00
    lda STAT78
    and #$40
    sta latchFlagWrio
    put WRIO, $FF
    rts

; Mode 5 sends to a register and the next, twice; mode 6 to one register; mode 7 to one and then the next, twice.
checkDmaModes:
    put CGADD, 16
    transfer CGDATA, $08, textBlank, 96
    put CGADD, 16
    transfer CGDATA, 5, mode5Bytes, 8
    put CGADD, 32
    transfer CGDATA, 6, mode6Bytes, 4
    transfer CGADD, 7, mode7Bytes, 4
    stz W12SEL
    stz W34SEL
    stz WOBJSEL
    readColour 16, dmaMode5
    readColour 17, dmaMode5 + 2
    readColour 32, dmaMode6
    readColour 33, dmaMode6 + 2
    readColour 48, dmaMode7
    rts

showIrqLine:
    print 3, 1, "IRQ ENTRIES "
    showByte irqEntries
    print 3, 16, "TIMEUP "
    showByte timeUpAfterStz
    put ok, 1
    expectByte irqEntries, 4
    expectByte timeUpAfterStz, 0
    verdict 3
    rts

showNmiLine:
    print 5, 1, "LATE NMI "
    showByte lateNmis
    print 5, 13, "AFTER READ "
    showByte nmisAfterRead
    put ok, 1
    expectByte lateNmis, 1
    expectByte nmisAfterRead, 0
    verdict 5
    rts

showDivider:
    print 7, 1, "MUL RDDIV "
    showWord quotientAfterMultiply
    print 7, 16, "RDMPY "
    showWord productAfterMultiply
    put ok, 1
    expectWord quotientAfterMultiply, $0034
    expectWord productAfterMultiply, $03A8
    verdict 7
    rts

showLatchFlag:
    print 9, 1, "LATCH "
    showByte latchFlag
    print 9, 10, "AGAIN "
    showByte latchFlagAgain
    print 9, 19, "WRIO "
    showByte latchFlagWrio
    put ok, 1
    expectByte latchFlag, $40
    expectByte latchFlagAgain, 0
    expectByte latchFlagWrio, $40
    verdict 9
    rts

showDmaModes:
    print 11, 1, "DMA 5 "
    showWord dmaMode5
    print 11, 12, " "
    showWord dmaMode5 + 2
    print 12, 1, "DMA 6 "
    showWord dmaMode6
    print 12, 12, " "
    showWord dmaMode6 + 2
    print 13, 1, "DMA 7 "
    showWord dmaMode7
    put ok, 1
    expectWord dmaMode5, $1234
    expectWord dmaMode5 + 2, $5678
    expectWord dmaMode6, $2211
    expectWord dmaMode6 + 2, $4433
    expectWord dmaMode7, $2BCD
    verdict 12
    rts

showGradient:
    print 15, 1, "HDMA 7 GRADIENT "
    showWord hdmaColour
    put ok, 1
    expectWord hdmaColour, lastShade
    verdict 15
    rts

printVerdict:
    ldx #.loword(passText)
    lda ok
    bne :+
    ldx #.loword(failText)
:   jmp printAt

.segment "RODATA"
passText:
    .byte "PASS", 0
failText:
    .byte "FAIL", 0

; To CGDATA and the register after it (W12SEL, left 0 by the odd bytes): colours $1234 and $5678.
mode5Bytes:
    .byte $34, $00, $12, $00, $78, $00, $56, $00
; All to CGDATA: colours $2211 and $4433.
mode6Bytes:
    .byte $11, $22, $33, $44
; CGADD twice, then CGDATA twice: colour 48 is $2BCD.
mode7Bytes:
    .byte $00, $30, $CD, $2B

; Eight lines a shade, from blue to red; each unit writes CGADD twice and CGDATA twice.
shades = 28
lastShade = rgb(shades - 1, 0, 32 - shades)
gradient:
    .repeat shades, shade
        .byte 8, 0, 0, <rgb(shade, 0, 31 - shade), >rgb(shade, 0, 31 - shade)
    .endrepeat
    .byte 0
