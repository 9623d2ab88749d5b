; Reaches the C4's RAM through the direct page, the direct page indexed and the stack, and keeps what it read in
; work RAM: $0100 by the direct page, $0101 indexed, $0102 the reply of a command given through the direct page,
; $0103 by the stack.
    .include "console.inc"
    cartridgeHeader "C4 DIRECT PAGE", reset, , , , $F3

reset:
    startConsole
    put $6020, $C3
    put $6030, $7E

    pea $6000
    pld
    lda #$5A
    sta $10                     ; C4 RAM $0010
    lda $20
    sta $0100

    pea $0000
    pld
    ldx #$6000
    lda $30,x
    sta $0101
    lda #$A5
    sta $40,x                   ; C4 RAM $0040

    pea $7F00
    pld
    lda #$89                    ; the command that answers at $7F80
    sta $4F
    lda $80
    sta $0102

    ldx #$6FFF
    txs
    lda #$3C
    pha                         ; C4 RAM $0FFF
    lda #0
    lda $01,s
    sta $0103
:   bra :-
