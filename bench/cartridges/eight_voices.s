; Eight voices that never stop, around the sample's own rate, all through the echo and its filter.
.include "console.inc"
cartridgeHeader "EIGHT VOICES", reset
.include "sound_upload.inc"

reset:  startConsole
        uploadSoundProgram program
forever:
        wai
        bra forever

program:
        spcBlock $0200
directory:
        .word wave, wave
wave:   .repeat 16, block               ; filters 2 and 3, the dearest to decode
                .byte $78 + 4 * (block & 1) + 3 * (block = 15)
                .repeat 8, pair
                        .byte <((8 * block + pair) * 73)
                .endrepeat
        .endrepeat

play:   setDsp DSP_DIR, >directory
        .repeat 8, voice
                setDsp 16 * voice + DSP_VOLL, 10 + 4 * voice
                setDsp 16 * voice + DSP_VOLR, 40 - 4 * voice
                setDsp 16 * voice + DSP_PITCH, 31 * voice
                setDsp 16 * voice + DSP_PITCH + 1, $0C + voice * 3 / 2
                setDsp 16 * voice + DSP_ADSR1, $8A
                setDsp 16 * voice + DSP_ADSR2, $A2
                setDsp 16 * voice + DSP_FIR0, 22 - 2 * voice
        .endrepeat
        setDsp DSP_MVOLL, $7F
        setDsp DSP_MVOLR, $7F
        setDsp DSP_EVOLL, $30
        setDsp DSP_EVOLR, $30
        setDsp DSP_EFB, $40
        setDsp DSP_EDL, 6
        setDsp DSP_EON, $FF
        setDsp DSP_FLG, 0
        setDsp DSP_KON, $FF
        spc sleep
        spcEndBlock
        spcRun play
