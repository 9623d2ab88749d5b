; Every frame the SuperFX fills sixteen triangles in 16 colours, span by span.
.include "console.inc"
cartridgeHeader "POLYGONS", reset, , , $20, $13

reset:  startConsole
        put $303A, $39          ; SCMR: 16 colours, 192 lines, ROM and RAM
        put NMITIMEN, $80
:       ldx #job
        stx $301E               ; R15: start
        wai
        bra :-

job:    .byte $A5, 16           ; ibt r5, #16
polygon:
        .byte $B5, $4E          ; from r5, color
        .byte $A2, 0            ; ibt r2, #0
        .byte $F3, $00, $80     ; iwt r3, #$8000: the left edge, in 256ths
        .byte $F4, $80, $00     ; iwt r4, #$0080: its slope
        .byte $FD, <span, >span ; iwt r13, #span
row:    .byte $23, $64          ; with r3, sub r4
        .byte $B3, $11, $C0     ; from r3, to r1, hib
        .byte $D2               ; inc r2
        .byte $22, $1C          ; move r12, r2
span:   .byte $3C, $4C          ; loop, plot
        .byte $B2, $95          ; from r2, sex
        .byte $0A, <(row - * - 1), $01     ; bpl row, nop
        .byte $E5               ; dec r5
        .byte $08, <(polygon - * - 1), $01 ; bne polygon, nop
        .byte $00, $01          ; stop, nop
