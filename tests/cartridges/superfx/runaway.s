; Starts the SuperFX again and again, in both ways, on whatever the test has put at $C000.
.include "console.inc"
cartridgeHeader "RUNAWAY FX", reset, , , $20, $13

reset:  startConsole
        put $303A, $1B          ; SCMR: 256 colours, ROM and RAM
:       stz $3034               ; PBR
        ldx #$C000
        stx $301E               ; R15: start at the line's end
        put $3030, $20          ; SFR: go now
        bra :-
