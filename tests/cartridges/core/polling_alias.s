; A polling loop entered through the middle of its read. The bytes of LDA HVBJOY, entered at their second, run as
; ORA ($42), which reads HVBJOY too, through a pointer; it leaves N set, so BPL falls through and the loop is left
; at once. Where each pass ended, summed, is the backdrop's colour.
    .include "console.inc"
    cartridgeHeader "POLLING ALIAS", reset

sum = $10
pointer = $42

reset:
    startConsole
    stz sum
    stz sum + 1
    ldx #HVBJOY
    stx pointer
    put TM, 0
    put INIDISP, $0F
frame:
:   lda HVBJOY
    bmi :-
    ldy #20
pass:
    lda #$80
    jmp middle
whole:
    .byte $AD               ; LDA absolute, whose operand is the next two bytes
middle:
    .byte $12, pointer      ; ORA (pointer), or the operand of LDA HVBJOY
    bpl whole
    lda SLHV
    lda OPHCT
    clc
    adc sum
    sta sum
    lda OPVCT
    clc
    adc sum + 1
    sta sum + 1
    dey
    bne pass
:   lda HVBJOY
    bpl :-
    stz CGADD
    lda sum
    sta CGDATA
    lda sum + 1
    and #$7F
    sta CGDATA
    jmp frame
