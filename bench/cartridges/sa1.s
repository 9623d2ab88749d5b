; The 65816 and the SA-1, both always busy.

.include "console.inc"
cartridgeHeader "BUSY SA-1", reset, , , $23, $34

reset:
    startConsole
    ldx #sa1Start
    stx $2203                   ; the SA-1's reset vector
    stz $2200

.include "game_logic.inc"

; The SA-1 leaves its reset in emulation mode, as any 65816 does.
sa1Start:
    clc
    xce
    jmp gameLogic
