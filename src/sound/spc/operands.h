// How the SPC700's instructions reach their operands: the instruction stream, the data path with its I/O page and
// boot ROM, the addressing modes and the stack.
#pragma once

#include "base/little_endian.h"
#include "sound/spc/sound_io.h"

namespace tavro::spc {

inline constexpr SoundCpuRegisterBlock& cpu = soundCpuRegisters;

[[nodiscard]] inline bool isRegister(u16 address) { return (address & ~0xF) == SoundRegister::first; }

[[nodiscard]] inline u8 readSoundCpuMemory(u16 address) {
    if (isRegister(address)) [[unlikely]]
        return readSoundRegister(lowByte(address));
    return soundCpuRam[address];
}

inline void writeSoundCpuMemory(u16 address, u8 value) {
    if (isRegister(address)) [[unlikely]]
        return writeSoundRegister(lowByte(address), value);
    if (address >= bootRomAddress) [[unlikely]] {
        cpu.bootRomShadowRam[address - bootRomAddress] = value;
        if (isBootRomMapped())
            return;
    }
    soundCpuRam[address] = value;
}

// The program counter, while an instruction runs.
struct Stream {
    u16 pc;

    u8 byte() { return soundCpuRam[pc++]; }

    u16 word() {
        const u8 low = byte();
        return makeWord(low, byte());
    }

    void branchIf(bool taken) {
        const auto displacement = static_cast<i8>(byte());
        if (taken)
            pc += displacement;
    }
};

inline void push(u8 value) { soundCpuRam[soundCpuStackPage + cpu.soundCpuSp--] = value; }
inline u8 pull() { return soundCpuRam[soundCpuStackPage + ++cpu.soundCpuSp]; }

enum class Mode {
    a,
    x,
    y,
    sp,
    imm,
    dp,
    dpX,
    dpY,
    abs,
    absX,
    absY,
    atX,     // (X)
    atY,     // (Y)
    atXNext, // (X)+
    viaDpX,  // [dp+X]
    viaDpY,  // [dp]+Y
};

// The mask tells the compiler that no direct-page access can come near the boot ROM.
[[nodiscard]] inline u16 inDirectPage(u8 offset) { return (cpu.soundCpuDirectPageBase & 0x100) + offset; }

template <Mode mode>
[[nodiscard]] u16 effectiveAddress(Stream& stream) {
    switch (mode) {
    case Mode::dp: return inDirectPage(stream.byte());
    case Mode::dpX: return inDirectPage(stream.byte() + cpu.soundCpuX);
    case Mode::dpY: return inDirectPage(stream.byte() + cpu.soundCpuY);
    case Mode::abs: return stream.word();
    case Mode::absX: return stream.word() + cpu.soundCpuX;
    case Mode::absY: return stream.word() + cpu.soundCpuY;
    case Mode::atX: return inDirectPage(cpu.soundCpuX);
    case Mode::atY: return inDirectPage(cpu.soundCpuY);
    case Mode::atXNext: return inDirectPage(cpu.soundCpuX++);
    case Mode::viaDpX: return soundRamWord(inDirectPage(stream.byte() + cpu.soundCpuX));
    case Mode::viaDpY: return soundRamWord(inDirectPage(stream.byte())) + cpu.soundCpuY;
    case Mode::imm: return stream.pc++;
    default: return 0; // a register
    }
}

// A byte that an instruction reads or writes. Making one takes its operand bytes from the stream.
template <Mode mode>
class Operand {
public:
    explicit Operand(Stream& stream) : address(effectiveAddress<mode>(stream)) {}

    [[nodiscard]] u8 read() const {
        if constexpr (inRegister)
            return theRegister();
        else if constexpr (mode == Mode::imm)
            return soundCpuRam[address];
        else
            return readSoundCpuMemory(address);
    }

    void write(u8 value) const requires(mode != Mode::imm) {
        if constexpr (inRegister)
            theRegister() = value;
        else
            writeSoundCpuMemory(address, value);
    }

private:
    static constexpr bool inRegister = mode <= Mode::sp;

    static u8& theRegister() {
        switch (mode) {
        case Mode::a: return cpu.soundCpuA;
        case Mode::x: return cpu.soundCpuX;
        case Mode::y: return cpu.soundCpuY;
        default: return cpu.soundCpuSp;
        }
    }

    u16 address;
};

// A word in the direct page. Its high byte may lie in the next page.
class WordOperand {
public:
    explicit WordOperand(Stream& stream) : address(effectiveAddress<Mode::dp>(stream)) {}

    [[nodiscard]] u16 read() const {
        const u8 high = readSoundCpuMemory(address + 1);
        return makeWord(readSoundCpuMemory(address), high);
    }

    void write(u16 value) const {
        writeSoundCpuMemory(address, lowByte(value));
        writeSoundCpuMemory(address + 1, highByte(value));
    }

private:
    u16 address;
};

// One bit of the first 8 KB: thirteen bits of address below three of bit number. The byte is read once.
class BitOperand {
public:
    explicit BitOperand(Stream& stream) {
        const u16 word = stream.word();
        address = word & 0x1FFF;
        mask = 1 << (word >> 13);
        byte = readSoundCpuMemory(address);
    }

    [[nodiscard]] bool read() const { return byte & mask; }
    void write(bool value) const { writeSoundCpuMemory(address, value ? byte | mask : byte & ~mask); }

private:
    u16 address;
    u8 mask;
    u8 byte;
};

} // namespace tavro::spc
