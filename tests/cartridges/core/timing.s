; Logs its interrupts in work RAM while it runs the task whose number the test has put at $00.
    .include "console.inc"
    cartridgeHeader "TIMING", reset, nmi, irq

task        = $00
nmiCount    = $10
irqCount    = $12
irqLine     = $14
irqDot      = $16
highestLine = $18
line        = $1C
flagsOnWake = $1E

.macro readCounter register, destination
    lda register
    sta destination
    lda register
    sta destination + 1
.endmacro

.macro readLine destination
    lda STAT78
    lda SLHV
    readCounter OPVCT, destination
.endmacro

reset:
    startConsole
    ldx #$1F
:   stz 1, x
    dex
    bpl :-
    lda #0
    xba
    lda task
    asl
    tax
    cli
    jmp (tasks, x)

tasks:
    .addr wait, count, watchLines, maskUntilLine150, dodgeVblank, rewriteHtime, splitLine, pollSoundPort, sleep, widenInVblank

wait:
    bra wait

count:
    inx
    bra count

watchLines:
    readLine line
    ldx line
    cpx highestLine
    bcc watchLines
    stx highestLine
    bra watchLines

maskUntilLine150:
    sei
:   readLine line
    lda line
    cmp #150
    bne :-
    cli
    bra wait

; Makes the picture tall for every line on which a short one would end, and short again before a tall one does.
dodgeVblank:
    readLine line
    ldx line
    lda #$04
    cpx #230
    bcc :+
    lda #$00
:   sta SETINI
    bra dodgeVblank

; The picture grows by 15 lines once vertical blank has begun, and shrinks again at the frame's start.
widenInVblank:
    readLine line
    ldx line
    lda #$00
    cpx #230
    bcc :+
    cpx #262
    bcs :+
    lda #$04
:   sta SETINI
    bra widenInVblank

; Each new HTIME near the end of the line adds 30 units to the budget: just what the write and the NOPs cost.
rewriteHtime:
    ldx #339
    ldy #338
:   stx HTIME
    .res 13, $EA
    sty HTIME
    .res 12, $EA
    bra :-

; Asks for an IRQ in the middle of line 100, at that line's start.
splitLine:
    readLine line
    lda line
    cmp #100
    bne splitLine
    put HTIME, 170
    put NMITIMEN, $10
:   lda irqCount
    beq :-
    stz NMITIMEN
    jmp wait

pollSoundPort:
    lda APUIO0
    bra pollSoundPort

; Notes where a WAI ends although IRQs are masked; then RDNMI, and TIMEUP twice.
sleep:
    sei
    wai
    readLine line
    lda RDNMI
    sta flagsOnWake
    readCounter TIMEUP, flagsOnWake + 1
    stp

nmi:
    pha
    inc nmiCount
    pla
    rti

irq:
    pha
    lda SLHV
    readCounter OPVCT, irqLine
    readCounter OPHCT, irqDot
    lda TIMEUP
    rep #$20
    inc irqCount
    sep #$20
    pla
    rti
