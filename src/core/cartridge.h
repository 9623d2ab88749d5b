// What the machine knows about the cartridge in its slot. The loader fills it in.
#pragma once

#include "core/memory.h"

namespace tavro {

enum class RomMapType : u8 { undecided, loRom, hiRom };

enum class Dsp1MapType : u8 {
    none,
    banks,  // ports in banks $3F and $BF
    window, // ports at $6000-$7FFF of banks $00-$0F and $80-$8F
};

struct Cartridge {
    RomMapType romMapType = RomMapType::undecided;
    u32 romBlockCount = 0; // of 32 KB
    u8 romSizeCode = 0;    // the header's byte
    bool romTooLarge = false;

    u32 sramSize = 0; // in bytes; 0 without SRAM
    u32 sramMask = 0;

    bool superFxPresent = false;
    bool coprocessorRamFile = false; // the SuperFX's RAM has a battery
    bool sa1Present = false;
    bool sdd1Present = false;
    bool c4Present = false;
    Dsp1MapType dsp1MapType = Dsp1MapType::none;
};

inline Cartridge cartridge;

inline constexpr std::size_t loRomHeader = 0x7FC0;
inline constexpr std::size_t hiRomHeader = 0xFFC0;

// The header's byte that names the co-processor.
[[nodiscard]] inline u8 cartridgeTypeByte() {
    constexpr std::size_t typeField = 0x16;
    return romBuffer[(cartridge.romMapType == RomMapType::hiRom ? hiRomHeader : loRomHeader) + typeField];
}

struct InterruptVectors {
    struct Mode {
        u16 cop = 0;
        u16 brk = 0;
        u16 nmi = 0;
        u16 irq = 0;
    };

    u16 reset = 0;
    Mode native;
    Mode emulation;

    // The native vectors that the processor really takes: the header's, unless an SA-1 has put its own in.
    u16 activeNmi = 0;
    u16 activeIrq = 0;
};

inline InterruptVectors interruptVectors;

// Copies the vectors from the header at that offset of the image, and makes them the active ones.
inline void loadInterruptVectors(std::size_t header) {
    const auto at = [header](u16 address) { return load16(&romBuffer[header + address - 0xFFC0]); };
    interruptVectors = {
        .reset = at(0xFFFC),
        .native = {.cop = at(0xFFE4), .brk = at(0xFFE6), .nmi = at(0xFFEA), .irq = at(0xFFEE)},
        .emulation = {.cop = at(0xFFF4), .brk = at(0xFFFE), .nmi = at(0xFFFA), .irq = at(0xFFFE)},
        .activeNmi = at(0xFFEA),
        .activeIrq = at(0xFFEE),
    };
}

} // namespace tavro
