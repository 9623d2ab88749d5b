// The console's boot program for the sound CPU. It says $BBAA on the ports and then takes blocks of bytes from the
// main CPU, each byte numbered on port 0, until it is told to jump.
#include "sound/spc/sound_cpu.h"

namespace tavro {

// clang-format off
const BootRomArea soundCpuBootRom{
    0xCD, 0xEF,       // FFC0          mov  x, #$EF
    0xBD,             //               mov  sp, x
    0xE8, 0x00,       //               mov  a, #0
    0xC6,             // FFC5 clear:   mov  (x), a
    0x1D,             //               dec  x
    0xD0, 0xFC,       //               bne  clear
    0x8F, 0xAA, 0xF4, // FFC9          mov  $F4, #$AA
    0x8F, 0xBB, 0xF5, //               mov  $F5, #$BB
    0x78, 0xCC, 0xF4, // FFCF greet:   cmp  $F4, #$CC
    0xD0, 0xFB,       //               bne  greet
    0x2F, 0x19,       //               bra  command
    0xEB, 0xF4,       // FFD6 block:   mov  y, $F4
    0xD0, 0xFC,       //               bne  block
    0x7E, 0xF4,       // FFDA byte:    cmp  y, $F4
    0xD0, 0x0B,       //               bne  notYet
    0xE4, 0xF5,       //               mov  a, $F5
    0xCB, 0xF4,       //               mov  $F4, y
    0xD7, 0x00,       //               mov  [$00]+y, a
    0xFC,             //               inc  y
    0xD0, 0xF3,       //               bne  byte
    0xAB, 0x01,       //               inc  $01
    0x10, 0xEF,       // FFE9 notYet:  bpl  byte
    0x7E, 0xF4,       //               cmp  y, $F4
    0x10, 0xEB,       //               bpl  byte
    0xBA, 0xF6,       // FFEF command: movw ya, $F6
    0xDA, 0x00,       //               movw $00, ya
    0xBA, 0xF4,       //               movw ya, $F4
    0xC4, 0xF4,       //               mov  $F4, a
    0xDD,             //               mov  a, y
    0x5D,             //               mov  x, a
    0xD0, 0xDB,       //               bne  block
    0x1F, 0x00, 0x00, //               jmp  [$0000+x]
    0xC0, 0xFF,       // FFFE          the reset vector
};
// clang-format on

} // namespace tavro
