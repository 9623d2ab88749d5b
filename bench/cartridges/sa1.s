; The 65816 and the SA-1, both always busy.

.include "console.inc"
cartridgeHeader "BUSY SA-1", reset, , , $23, $34

reset:
    startConsole
    ldx #gameLogic
    stx $2203                   ; the SA-1's reset vector
    stz $2200

.include "game_logic.inc"
