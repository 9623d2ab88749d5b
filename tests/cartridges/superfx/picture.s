; The SuperFX draws 256 x 128 pixels of colour (x xor y) + 1, forty times over, and the 65816 shows them on BG1.
; It also counts its boots in the last battery-backed byte. The test writes what follows `settings` into the image.
.include "console.inc"
cartridgeHeader "FX SLOWLY", reset, , , $20, $15

settings   = $F000
screenMode = settings           ; SCMR
bgMode     = settings + 1
colours    = settings + $200
map        = settings + $400

reset:  startConsole
        lda $70FFFF
        inc
        sta $70FFFF
        lda screenMode
        sta $303A
        ldx #job
        stx $301E
:       lda $3030
        and #$20
        bne :-

        loadVram $0000, SRAM, $C000
        loadVram $7C00, map, $800
        loadPalette 0, colours, 512
        lda bgMode
        sta BGMODE
        put BG1SC, $7C
        put TM, $01
        put INIDISP, $0F
:       bra :-

job:    .byte $A0, 1, $3D, $4E  ; ibt r0, #1; cmode: opaque
        .byte $A5, 40           ; ibt r5, #40
pass:   .byte $A2, 0            ; ibt r2, #0
row:    .byte $A1, 0            ; ibt r1, #0
        .byte $FC, $00, $01     ; iwt r12, #256
        .byte $2F, $1D          ; move r13, r15
        .byte $B1, $3D, $C2     ; from r1, xor r2
        .byte $55, $4E          ; add r5, color
        .byte $3C, $4C          ; loop, plot
        .byte $D2, $B2, $95     ; inc r2; from r2, sex
        .byte $0A, <(row - * - 1), $01  ; bpl row, nop
        .byte $E5               ; dec r5
        .byte $08, <(pass - * - 1), $01 ; bne pass, nop
        .byte $00, $01          ; stop, nop
