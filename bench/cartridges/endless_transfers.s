; DMA without end: all of work RAM to VRAM, 64 KB, started again and again. The console takes a frame and a half over
; each, and so must the frames here, at no more than three times the cost of the demo's.
    .include "console.inc"
    cartridgeHeader "ENDLESS TRANSFERS", reset, nmi

reset:
    startConsole
    put NMITIMEN, $80
    put VMAIN, $80
    ldx #(<VMDATA << 8) | 1
    stx DMAP
    ldx #0
    stx A1T
    put A1B, $7E
:   stx DAS
    put MDMAEN, 1
    bra :-

nmi:
    rti
