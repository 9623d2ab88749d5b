; A still mode 7 plane. With NMI off, the 65816 waits on $4212 for each vertical blank to end, and on $4210 for the
; next to start; the sound CPU waits in its boot program.

.include "console.inc"
cartridgeHeader "STILL MODE 7", reset

.macro putTwice register, value
    put register, <(value)
    put register, >(value)
.endmacro

reset:
    startConsole
    jsr fillVideoMemory
    putTwice M7A, $00B5
    putTwice M7B, $00B5
    putTwice M7C, $FF4B
    putTwice M7D, $00B5
    put BGMODE, 7
    put TM, 1
    put INIDISP, $0F
frame:
    lda HVBJOY
    and #$80
    bne frame
:   bit RDNMI
    bpl :-
    bra frame

.include "random_scene.inc"
