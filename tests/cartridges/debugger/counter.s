; A program whose addresses the debugger's tests know. It counts at $10 and paints the screen red.
.include "console.inc"

reset:  sei                             ; $8000
        clc                             ; $8001
        xce                             ; $8002
        rep #$10                        ; $8003
        ldx #$1234                      ; $8005
        put INIDISP, $0F                ; $8008
        put NMITIMEN, $80               ; $800D
count:  inc $10                         ; $8012
        bra count                       ; $8014

nmi:    stz CGADD                       ; $8016
        put CGDATA, $1F                 ; $8019
        put CGDATA, $00                 ; $801E
        rti

cartridgeHeader "COUNTER", reset, nmi
