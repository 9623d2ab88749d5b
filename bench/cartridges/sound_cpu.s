; A sound program that never waits: the table lookups, arithmetic, calls and DSP writes of a music player.
.include "console.inc"
cartridgeHeader "SOUND CPU", reset
.include "sound_upload.inc"

reset:  startConsole
        uploadSoundProgram program
forever:
        nop                     ; a branch to itself would wait in whole turns while the sound is off
        bra forever

pointer = $10
phase   = $12
levels  = $20

program:
        spcBlock $0200
play:   spc mov pointer + 1, #>play
round:  spc mov x, #7
voice:  spc mov a, levels+x
        spc clrc
        spc adc a, !play+x
        spc mov levels+x, a
        spc mov y, a
        spc mov a, [pointer]+y
        spc mul ya
        spc addw ya, phase
        spc movw phase, ya
        spc call !setVolume
        spc cmp a, SPC_PORT0
        spc beq same
        spc inc !$0400
same:   spc dec x
        spc bpl voice
        spc bra round

setVolume:
        spc push a
        spc mov a, x
        spc xcn a
        spc and a, #$70
        spc mov SPC_DSP_ADDRESS, a
        spc pop a
        spc lsr a
        spc mov SPC_DSP_DATA, a
        spc ret
        spcEndBlock
        spcRun play
