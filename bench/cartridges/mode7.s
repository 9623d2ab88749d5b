; A full screen of mode 7: a random plane, turned by 30 degrees.

.include "console.inc"
cartridgeHeader "MODE 7", reset

.macro putTwice register, value
    put register, <(value)
    put register, >(value)
.endmacro

reset:
    startConsole
    jsr fillVideoMemory
    putTwice M7A, $00DE
    putTwice M7B, $0080
    putTwice M7C, $FF80
    putTwice M7D, $00DE
    put BGMODE, 7
    put TM, 1
    put INIDISP, $0F
    put NMITIMEN, $80
:   wai
    bra :-

.include "random_scene.inc"
