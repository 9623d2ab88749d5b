; A still title in BG mode 5, interlaced. With NMI off, the 65816 waits for each vertical blank by polling $4210 and
; then reads the pad; the sound CPU waits in its boot program for a first upload that never comes.

.include "console.inc"
cartridgeHeader "HI-RES TITLE", reset

reset:
    startConsole
    jsr fillVideoMemory
    put BGMODE, $05
    put BG1SC, $40
    put BG2SC, $48
    put BG12NBA, $10
    put TM, $03
    put TS, $03
    put SETINI, $01
    put INIDISP, $0F
    put NMITIMEN, $01
frame:
    bit RDNMI
    bpl frame
    lda JOY1
    bra frame

.include "random_scene.inc"
