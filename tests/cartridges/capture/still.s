; A still picture in all 256 colours, and a sound program that plays its one note only in the 200th frame.
; The battery holds the number of frames, and the first controller's upper buttons in the last of them.
.include "console.inc"
cartridgeHeader "A STILL WITH ONE NOTE", reset, nmi, , , $02, $01
.include "sound_upload.inc"

frames  = SRAM
buttons = SRAM + 1

reset:  startConsole
        uploadSoundProgram program
        loadVram $0000, noise, $1000
        loadVram $7C00, map, $800
        loadPalette 0, noise, 512
        put BGMODE, 3
        put BG1SC, $7C
        put TM, $01
        put frames, 0
        put INIDISP, $0F
        put NMITIMEN, $81
:       wai
        bra :-

nmi:    lda JOY1 + 1
        sta buttons
        lda frames
        inc
        sta frames
        sta APUIO3
        rti

program:
        spcBlock $0200
await:  spc cmp SPC_PORT0 + 3, #200
        spc bne await
        setDsp DSP_VOLL, $11
        setDsp DSP_VOLR, $22
        setDsp DSP_PITCH + 1, $10
        setDsp DSP_GAIN, $7F
        setDsp DSP_DIR, $03
        setDsp DSP_FLG, $20
        setDsp DSP_KON, $01
played: spc bra played                  ; $022F
        spcEndBlock
        spcBlock $0300
        .word $0304, $0304
        .byte $83, $12, $00, $00, $34, $00, $00, $00, $F0       ; one block that loops
        spcEndBlock
        spcRun $0200

noise:  .repeat $1000, i
            .byte <((i * i * 31 + i * 17) >> 3)
        .endrepeat
map:    .repeat $400, i
            .word (i * 7 + i / 32) & 63
        .endrepeat
