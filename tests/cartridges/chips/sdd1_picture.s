; Fetches a tile of upright stripes through the S-DD1, with a DMA from a fixed address, and fills the screen with it.
    .include "console.inc"
    cartridgeHeader "S-DD1 PICTURE", reset, , , , $43

SDD1_DMA_ENABLE = $4801
SDD1_BANK_D0    = $4805
FIXED_SOURCE    = $08

reset:
    startConsole
    stz SDD1_BANK_D0                ; block 0, which is this image
    put SDD1_DMA_ENABLE, 1
    put VMAIN, $80
    ldx #0
    stx VMADD
    tileInBankD0 = $D00000 + (tile - $8000)
    transfer VMDATA, FIXED_SOURCE | 1, tileInBankD0, 16
    loadPalette 0, colours, 8
    put BG1SC, $10
    put TM, $01
    put INIDISP, $0F
:   bra :-

; Two columns of each colour.
tile:
    .repeat 8
        .byte %00110011, %00001111
    .endrepeat
colours:
    .word rgb 0, 0, 0
    .word rgb 31, 0, 0
    .word rgb 0, 31, 0
    .word rgb 0, 0, 31
