; Each processor runs code from I-RAM and from the block of BW-RAM that its own register puts at $6000, and the
; SA-1 takes its NMI there. Every routine gives its mark in A; the marks go to BW-RAM, in the order of the calls.
; Block 0 holds other routines at the same places, which give $EE, and anything else runs zeros.

.include "console.inc"
cartridgeHeader "CODE IN RAM", reset, , , $23, $35

CCNT  = $2200
CRV   = $2203
CNV   = $2205
BMAPS = $2224                   ; the main processor's block
BMAP  = $2225                   ; the SA-1's

marks = $400000

; Copies a routine to where it is to run.
.macro copy routine, destination
    .local next
    ldx #.sizeof(routine) - 1
next:
    lda routine,x
    sta f:destination,x
    dex
    bpl next
.endmacro

; Calls code at `target` by JSL or by JSR, and keeps its mark.
.macro callLong target, mark
    jsl target
    sta f:marks + mark
.endmacro

.macro callShort target, mark
    jsr target
    sta f:marks + mark
.endmacro

.a8

.macro routine name, mark, return
    .proc name
        lda #mark
        return
    .endproc
.endmacro

routine mainIRamLong, $A1, rtl
routine mainIRamShort, $A2, rts
routine mainBlock3Long, $B1, rtl
routine mainBlock3Short, $B2, rts
routine mainBlock4Long, $B4, rtl
routine sa1IRamLong, $C1, rtl
routine sa1IRamShort, $C2, rts
routine sa1Block5Long, $D1, rtl
routine sa1Block5Short, $D2, rts
routine sa1Block6Long, $D6, rtl
routine otherLong, $EE, rtl
routine otherShort, $EE, rts

; Entered in emulation mode, as the SA-1 is after its reset.
.macro nmiHandler name, mark
    .proc name
        sep #$20
        lda #mark
        sta f:marks + 5
        rti
    .endproc
.endmacro

nmiHandler sa1Block5Nmi, $D3
nmiHandler otherNmi, $EE

reset:
    startConsole
    copy mainIRamLong, $003100
    copy mainIRamShort, $003110
    copy sa1IRamLong, $003120
    copy sa1IRamShort, $003130
    copy otherLong, $400100     ; block 0
    copy otherShort, $400110
    copy otherLong, $400120
    copy otherShort, $400130
    copy otherNmi, $400140
    copy mainBlock3Long, $406100
    copy mainBlock3Short, $406110
    copy mainBlock4Long, $408100
    copy sa1Block5Long, $40A120
    copy sa1Block5Short, $40A130
    copy sa1Block5Nmi, $40A140
    copy sa1Block6Long, $40C120

    put BMAPS, 3
    put BMAP, 5
    ldx #sa1Start
    stx CRV
    ldx #$6140
    stx CNV
    put CCNT, $10               ; released, with its NMI asked for

    callLong $003100, 0
    callShort $3110, 1
    callLong $006100, 2
    callShort $6110, 3
    put BMAPS, 4
    callLong $006100, 4
:   bra :-

; The SA-1 comes here from its NMI handler, whose mark is number 5.
sa1Start:
    clc
    xce
    sep #$20
    rep #$10
    callLong $003120, 6
    callShort $3130, 7
    callLong $006120, 8
    callShort $6130, 9
    put BMAP, 6
    callLong $006120, 10
    stp
