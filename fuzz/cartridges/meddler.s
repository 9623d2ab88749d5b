; Fills the video memories from $C000, starts a sound program that passes on DSP writes, turns the picture and the
; interrupts on, and jumps to $9000. The fuzzer fills the image from there.
.include "console.inc"
cartridgeHeader "MEDDLER", reset, nmi, irq, , , $03
.include "sound_upload.inc"

commands = $9000
data     = $C000

reset:  startConsole
        loadVram $0000, data, $2000
        loadPalette 0, data, 512
        transfer OAMDATA, 0, data, 544
        uploadSoundProgram relay
        put TM, $1F
        put INIDISP, $0F
        put NMITIMEN, $81
        cli
        jmp commands

nmi:    bit RDNMI
        rti

irq:    bit TIMEUP
        rti

; A new value in port 0 has port 2 written to the DSP register that port 1 names.
relay:  spcBlock $0200
start:  setDsp DSP_DIR, >directory
        setDsp DSP_FLG, $00
        setDsp DSP_MVOLL, $7F
        spc mov SPC_CONTROL, #$07
wait:   spc cmp a, SPC_PORT0
        spc beq wait
        spc mov a, SPC_PORT0
        spc mov SPC_DSP_ADDRESS, SPC_PORT0 + 1
        spc mov SPC_DSP_DATA, SPC_PORT0 + 2
        spc bra wait
        spcEndBlock

; Four samples with a filter each. They run into each other, and the last loops.
        spcBlock $0300
directory:
        .repeat 4, sample
        .word waves + 9 * sample, waves
        .endrepeat
waves:  .repeat 4, sample
        .byte $C0 | sample << 2 | (sample = 3) * 3, $77, $70, $88, $81, $F7, $3C, $00, $78
        .endrepeat
        spcEndBlock
        spcRun start
