; Restarts the SA-1 again and again, at every address in turn, with its requests raised. The test fills the rest
; of the image with what the SA-1 is to run.

.include "console.inc"
cartridgeHeader "RUNAWAY SA-1", reset, , , $23, $35

reset:
    startConsole
restart:
    put $2200, $20
    rep #$21
    lda $7E3000
    adc #$0123
    sta $7E3000
    sta $2203
    sta $2207
    sep #$20
    and #$90
    sta $2200
    lda #40
:   dec
    bne :-
    bra restart
