// The SPC700, the console's sound processor: its RAM, its registers and the step that runs one instruction.
// It has no clock of its own. The main CPU steps it, and every instruction costs the same.
#pragma once

#include "base/little_endian.h"

#include <array>

namespace tavro {

inline constexpr u16 bootRomAddress = 0xFFC0;
inline constexpr u16 bootRomHandshake = 0xFFC9;
inline constexpr u16 soundCpuStackPage = 0x0100;
using BootRomArea = std::array<u8, 64>;

extern const BootRomArea soundCpuBootRom;

// What the sound CPU would fetch from each address. $00F0-$00FF hold the images of the I/O registers and, while
// it is mapped, $FFC0-$FFFF a copy of the boot ROM.
inline std::array<u8, 0x10000> soundCpuRam{};

// For pointers, which are read from the RAM as it stands, not through the I/O registers.
[[nodiscard]] inline u16 soundRamWord(u16 address) {
    return makeWord(soundCpuRam[address], soundCpuRam[static_cast<u16>(address + 1)]);
}

struct Psw {
    static constexpr u8 carry = 0x01;
    static constexpr u8 zero = 0x02;
    static constexpr u8 interruptEnable = 0x04;
    static constexpr u8 halfCarry = 0x08;
    static constexpr u8 directPage = 0x20;
    static constexpr u8 overflow = 0x40;
    static constexpr u8 negative = 0x80;
};

struct SoundCpuRegisterBlock {
    u16 soundCpuPc = 0;
    u8 soundCpuA = 0;
    u8 soundCpuX = 0;
    u8 soundCpuY = 0;
    // Lets N be set together with Z, which only a popped or a loaded status does.
    static constexpr u16 separateNegative = 0x100;

    u8 soundCpuPsw = 0;      // N and Z mean nothing here:
    u16 soundCpuNzFlags = 0; // N is bit 7 or bit 8, and Z is set when the low byte is 0
    u8 soundCpuSp = 0xFF;    // within soundCpuStackPage
    u16 soundCpuDirectPageBase = 0;
    std::array<u8, 4> apuOutputPorts{}; // written at $F4-$F7, read by the main CPU at $2140-$2143
    u8 timerEnableBits = 0;
    std::array<u8, 3> timerTargets{};
    std::array<u8, 3> timerDividers{};
    u8 timerPhase = 0;
    BootRomArea bootRomShadowRam{}; // the RAM at $FFC0-$FFFF, whether or not the ROM hides it

    // The status register as PUSH PSW stores it.
    [[nodiscard]] bool negative() const { return soundCpuNzFlags >= Psw::negative; }
    [[nodiscard]] bool zero() const { return lowByte(soundCpuNzFlags) == 0; }

    [[nodiscard]] u8 fullPsw() const {
        return (soundCpuPsw & ~(Psw::negative | Psw::zero)) | (negative() ? Psw::negative : 0) |
               (zero() ? Psw::zero : 0);
    }

    void setFullPsw(u8 psw) {
        soundCpuPsw = psw;
        if (psw & Psw::zero)
            soundCpuNzFlags = psw & Psw::negative ? separateNegative : 0;
        else
            soundCpuNzFlags = (psw & Psw::negative) | 1;
        soundCpuDirectPageBase = psw & Psw::directPage ? 0x100 : 0;
    }
};

inline SoundCpuRegisterBlock soundCpuRegisters;

// A handler is given the address of its opcode and leaves the address of the next one in soundCpuPc.
using SoundCpuOpcodeHandlerTable = std::array<void (*)(unsigned pc), 256>;
extern const SoundCpuOpcodeHandlerTable soundCpuOpcodeTable;

// The instruction may park the sound CPU, which switches the main CPU's opcode table.
inline void stepSoundCpu() {
    const unsigned pc = soundCpuRegisters.soundCpuPc;
    soundCpuOpcodeTable[soundCpuRam[pc]](pc);
}

} // namespace tavro
