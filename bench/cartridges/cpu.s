; The 65816, always busy. There is no NMI, so nothing is ever skipped as idle.

.include "console.inc"
cartridgeHeader "BUSY PROCESSOR", reset

reset:
    startConsole

.include "game_logic.inc"
