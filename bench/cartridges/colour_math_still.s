; A still picture with colour math: BG1 and BG2 of mode 1 on the main screen, BG3 on the sub screen, added at half
; strength. The 65816 has nothing left to do and jumps to itself; the sound CPU waits in its boot program.

.include "console.inc"
cartridgeHeader "STILL COLOUR MATH", reset

reset:
    startConsole
    jsr fillVideoMemory
    put BGMODE, $09
    put BG1SC, $61
    put BG2SC, $69
    put BG3SC, $71
    put TM, $13
    put TS, $04
    put CGWSEL, $02
    put CGADSUB, $63
    put INIDISP, $0F
forever:
    jmp forever

.include "random_scene.inc"
