; Uploads a sample and a program that goes back to the boot ROM, then a second program that plays the sample:
; a square of 32 samples at pitch $1000, on the left only, fading slowly.
.include "console.inc"
cartridgeHeader "TWO UPLOADS", reset
.include "sound_upload.inc"

reset:  startConsole
        uploadSoundProgram first
        uploadSoundProgram second
forever:
        bra forever

first:  spcBlock $0300
directory:
        .word wave, wave
        .res 250                        ; the wave lies where the boot ROM's byte count wraps
wave:   .byte $C0, $44, $44, $44, $44, $44, $44, $44, $44
        .byte $C3, $CC, $CC, $CC, $CC, $CC, $CC, $CC, $CC
        spcEndBlock
        spcBlock $0200
leave:  setDsp DSP_DIR, >directory
        spc jmp !SPC_BOOT_ROM
        spcEndBlock
        spcRun leave

second: spcBlock $0200
play:   setDsp DSP_FLG, $20
        setDsp DSP_MVOLL, $7F
        setDsp DSP_MVOLR, $7F
        setDsp DSP_VOLL, $7F
        setDsp DSP_PITCH + 1, $10
        setDsp DSP_GAIN, $81            ; down to nothing in 4.2 seconds
        setDsp DSP_KON, $01
        spc sleep
        spcEndBlock
        spcRun play
