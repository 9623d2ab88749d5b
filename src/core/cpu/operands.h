// The addressing modes. Each says how long its instruction is and where the operand lies.
//
// Everything here is generic over `Cpu`, which gives a processor's `registers` and `context`, the low RAM that it
// sees in bank $00 and its rule for code windows; and over the operand's width `T`, which is u8 or u16.
#pragma once

#include "core/bus/bank_zero.h"
#include "core/bus/bus.h"
#include "core/cpu/registers.h"

namespace tavro::cpu {

using Register = u16 CpuRegisterBlock::*;
inline constexpr Register regA = &CpuRegisterBlock::a;
inline constexpr Register regX = &CpuRegisterBlock::x;
inline constexpr Register regY = &CpuRegisterBlock::y;
inline constexpr Register regS = &CpuRegisterBlock::s;
inline constexpr Register regD = &CpuRegisterBlock::d;

// A narrow store leaves the high byte alone.
template <class Cpu, Register reg, class T>
void setRegister(T value) {
    storeLe(&(Cpu::registers.*reg), value);
}

// The four kinds of place that an operand can be in.

struct Constant {
    const u8* bytes;

    template <class T>
    T read() const {
        return loadLe<T>(bytes);
    }
};

struct OnBus {
    u8 bank;
    u16 address;

    // An index carries into the bank.
    OnBus operator+(u16 index) const {
        const unsigned sum = address + index;
        return {static_cast<u8>(bank + (sum >> 16)), static_cast<u16>(sum)};
    }

    template <class T>
    T read() const {
        return isWide<T> ? readBusWord(bank, address) : readBusByte(bank, address);
    }
    void write(u8 value) const { writeBusByte(bank, address, value); }
    void write(u16 value) const { writeBusWord(bank, address, value); }
};

template <class Cpu>
struct InBankZero {
    u16 address;

    explicit InBankZero(unsigned sum) : address(static_cast<u16>(sum)) {}

    template <class T>
    T read() const {
        if (address < Cpu::lowRamSize) [[likely]]
            return loadLe<T>(Cpu::lowRam + address);
        return readBankZero<T>(address);
    }

    template <class T>
    void write(T value) const {
        if (address < Cpu::lowRamSize) [[likely]]
            storeLe(Cpu::lowRam + address, value);
        else
            writeBankZero(address, value);
    }
};

template <class Cpu>
struct InDirectPage {
    unsigned address; // D + offset, not yet wrapped

    template <class T>
    T read() const {
        if (address < Cpu::lowRamSize) [[likely]]
            return loadLe<T>(Cpu::lowRam + address);
        return isWide<T> ? accessors().readWord(address) : accessors().readByte(address);
    }

    template <class T>
    void write(T value) const {
        if (address < Cpu::lowRamSize) [[likely]]
            storeLe(Cpu::lowRam + address, value);
        else if constexpr (isWide<T>)
            accessors().writeWord(address, value);
        else
            accessors().writeByte(address, value);
    }

    static const DirectPageAccessors& accessors() { return *Cpu::context.directPageAccessors; }
};

template <class Cpu>
u16 readPointer(unsigned address) {
    return InBankZero<Cpu>(address).template read<u16>();
}

template <class Cpu>
OnBus readLongPointer(unsigned address) {
    const u16 word = readPointer<Cpu>(address);
    return {InBankZero<Cpu>(address + 2).template read<u8>(), word};
}

// The modes of one processor. `locate` is given the bytes after the opcode.
template <class Cpu>
struct Modes {
    static constexpr CpuRegisterBlock& r = Cpu::registers;

    template <class T>
    struct Immediate {
        static constexpr u16 length = 1 + sizeof(T);
        static Constant locate(const u8* operand) { return {operand}; }
    };

    struct Direct {
        static constexpr u16 length = 2;
        static InDirectPage<Cpu> locate(const u8* operand) { return {unsigned{r.d} + *operand}; }
    };

    template <Register index>
    struct DirectIndexed {
        static constexpr u16 length = 2;
        static auto locate(const u8* operand) { return InBankZero<Cpu>(r.d + *operand + r.*index); }
    };

    struct StackRelative {
        static constexpr u16 length = 2;
        static auto locate(const u8* operand) { return InBankZero<Cpu>(r.s + *operand); }
    };

    struct Absolute {
        static constexpr u16 length = 3;
        static OnBus locate(const u8* operand) { return {r.db, load16(operand)}; }
    };

    struct Long {
        static constexpr u16 length = 4;
        static OnBus locate(const u8* operand) { return {operand[2], load16(operand)}; }
    };

    // In the data bank, at the word that `Pointer` locates.
    template <class Pointer>
    struct Indirect {
        static constexpr u16 length = Pointer::length;
        static OnBus locate(const u8* operand) {
            const u16 address = Pointer::locate(operand).template read<u16>();
            return {r.db, address};
        }
    };

    struct IndirectLong {
        static constexpr u16 length = 2;
        static OnBus locate(const u8* operand) { return readLongPointer<Cpu>(r.d + *operand); }
    };

    template <class Base, Register index>
    struct Indexed {
        static constexpr u16 length = Base::length;
        static OnBus locate(const u8* operand) { return Base::locate(operand) + r.*index; }
    };

    using DirectX = DirectIndexed<regX>;
    using DirectY = DirectIndexed<regY>;
    using AbsoluteX = Indexed<Absolute, regX>;
    using AbsoluteY = Indexed<Absolute, regY>;
};

// Finds an instruction's operand. The PC moves on first: a register handler may look at the code that follows.
template <class Cpu, class Mode>
auto takeOperand(const u8* code) {
    Cpu::context.pc += Mode::length;
    return Mode::locate(code + 1);
}

} // namespace tavro::cpu
