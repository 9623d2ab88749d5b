// The parts of a system bank, and the ways of reaching them that the bank handlers and bank $00's accessors share.
// `T` is the width of the access: u8 or u16.
#pragma once

#include "chips/dsp1/dsp1.h"
#include "chips/sa1/sa1_state.h"
#include "core/bus/bus.h"
#include "core/cartridge.h"
#include "core/io/io_tables.h"

namespace tavro::bus {

inline constexpr unsigned registersStart = workRamMirrorSize;
inline constexpr unsigned unmappedStart = 0x4900;
inline constexpr unsigned chipWindowStart = 0x6000;
inline constexpr unsigned chipWindowSize = 0x2000;
inline constexpr unsigned romStart = 0x8000;

template <class T>
inline constexpr T openBus = static_cast<T>(0x8080);

// Out of line, so that the handlers' common paths have no registers to save.
[[gnu::noinline]] inline u16 readRegisterPair(u16 address) {
    const u8 low = readIoRegister(address);
    return makeWord(low, readIoRegister(address + 1));
}

[[gnu::noinline]] inline void writeRegisterPair(u16 address, u16 value) {
    writeIoRegister(address, lowByte(value));
    writeIoRegister(address + 1, highByte(value));
}

template <class T>
T readRegisters(u16 address) {
    return isWide<T> ? readRegisterPair(address) : readIoRegister(address);
}

inline void writeRegisters(u16 address, u8 value) { writeIoRegister(address, value); }
inline void writeRegisters(u16 address, u16 value) { writeRegisterPair(address, value); }

// A memory whose size is a power of two. Each byte wraps inside it.

template <class T, std::size_t size>
T readWrapped(std::span<u8, size> memory, std::size_t index) {
    return isWide<T> ? loadWrapped16(memory, index) : memory[index % size];
}

template <class T, std::size_t size>
void writeWrapped(std::span<u8, size> memory, std::size_t index, T value) {
    if constexpr (isWide<T>)
        storeWrapped16(memory, index, value);
    else
        memory[index % size] = value;
}

template <class T>
T readRom(u8 bank, u16 address) {
    return loadLe<T>(bankBaseHigh[bank] + address);
}

[[gnu::cold]] inline void patchRom(u8 bank, u16 address, u16 value, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        patchMemory(bankBaseHigh[bank] + address + i, value >> 8 * i);
}

// Through SCNT the SA-1 can have the main processor see its own IRQ and NMI vectors where bank $00 holds the
// header's. The cartridge answers for an address, so every read of them sees the SA-1's, a data read as well as a
// vector fetch.
namespace ShownSa1Vector {
inline constexpr u16 nmi = 0xFFEA;
inline constexpr u16 irq = 0xFFEE;
} // namespace ShownSa1Vector

[[gnu::cold]] inline u8 readBankZeroRomByte(u16 address) {
    const auto shows = [address](u16 vector, u8 bit) {
        return static_cast<u16>(address - vector) < 2 && sa1.snesControl & bit && cartridge.sa1Present && !sa1Running;
    };
    if (shows(ShownSa1Vector::irq, SnesControl::replaceIrqVector))
        return sa1.snesIrqVector >> 8 * (address - ShownSa1Vector::irq);
    if (shows(ShownSa1Vector::nmi, SnesControl::replaceNmiVector))
        return sa1.snesNmiVector >> 8 * (address - ShownSa1Vector::nmi);
    return bankBaseHigh[0][address];
}

// The ROM half of bank $00, as the running processor reads it.
template <class T>
T readBankZeroRom(u16 address) {
    if (address >= ShownSa1Vector::nmi - 1 && address <= ShownSa1Vector::irq + 1 && sa1.snesControl) [[unlikely]]
        return isWide<T> ? makeWord(readBankZeroRomByte(address), readBankZeroRomByte(address + 1))
                         : readBankZeroRomByte(address);
    return readRom<T>(0, address);
}

template <class T>
void writeRom(u8 bank, u16 address, T value) {
    if (romWritable)
        patchRom(bank, address, value, sizeof value);
}

// What the chips show at $6000-$7FFF.

// Without an SA-1: a chip's RAM or ports, SRAM, or nothing, by the bank. Bank $00's own path has the same.
template <class T>
T readChipWindow(u8 bank, u16 address);
// The base under which $6000-$7FFF show the memory that those reads see there: null for ports or nothing. SRAM
// smaller than the window repeats in it, which a base cannot follow: it shows the first copy.
[[nodiscard]] u8* chipWindowMemory(u8 bank);
template <class T>
void writeChipWindow(u8 bank, u16 address, T value);

inline u8* superFxWindow(u16 address) { return chipRamPointer + address % chipWindowSize; }

inline std::size_t bwRamWindowIndex(u16 address) { return liveBwRamWindow() + address - chipWindowStart; }

template <class T>
T readDsp1Window(u16 address) {
    return isWide<T> ? readWordDsp1Window(address) : readByteDsp1Window(address);
}

inline void writeDsp1Window(u8 command) { writeDsp1Command(command); }
inline void writeDsp1Window(u16 parameter) { writeDsp1Parameter(parameter); }

} // namespace tavro::bus
