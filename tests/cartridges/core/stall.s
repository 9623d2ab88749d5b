; Counts its starts in SRAM, then waits for an answer that its sound program never gives.
.include "console.inc"
cartridgeHeader "STALL", reset, , , , $02, 1
.include "sound_upload.inc"

reset:  startConsole
        lda f:SRAM                      ; $FF before the first start
        inc a
        sta f:SRAM
        uploadSoundProgram program
:       lda APUIO0
        bra :-

program:
        spcBlock $0200
answer: .byte $C4, $F4, $2F, $FC        ; MOV $F4,A, BRA back
        spcEndBlock
        spcRun answer
