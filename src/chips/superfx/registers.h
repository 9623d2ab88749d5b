// The SuperFX's registers and the banks that it sees.
#pragma once

#include "core/memory.h"

#include <array>

namespace tavro::superfx {

namespace Sfr {
constexpr u16 zero = 0x0002;
constexpr u16 carry = 0x0004;
constexpr u16 sign = 0x0008;
constexpr u16 overflow = 0x0010;
constexpr u16 go = 0x0020;
constexpr u16 altMode = 0x0300; // the mode in which the next slice starts
constexpr u16 bFlag = 0x1000;
constexpr u16 irq = 0x8000;
} // namespace Sfr

constexpr u8 cfgrIrqMask = 0x80;
constexpr u8 clsrFastClock = 0x01;
constexpr u8 scmrRamAccess = 0x08;
constexpr u8 scmrRomAccess = 0x10;
constexpr unsigned firstRamBank = 0x70;
constexpr unsigned ramBankCount = 4;

// MERGE keeps its sign here in `signZero`, beside bit 15, so that a result can be both negative and zero.
constexpr u32 mergeSign = 0x80000;

struct SuperFxRegisterBlock {
    std::array<u32, 16> r{}; // 16 bits each; R15 is current only between slices
    u16 sfr = 0;
    u8 bramr = 0;
    u8 pbr = 0;   // program bank
    u8 rombr = 0; // ROM bank
    u8 rambr = 0; // RAM bank
    u8 cfgr = 0;
    u8 scbr = 0; // screen base, in KB
    u8 clsr = 0;
    u8 scmr = 0; // screen mode
    u8 colr = 0; // plot colour
    u16 por = 0; // plot options
    u16 cbr = 0; // cache base
    bool cbrSetFlag = false;

    u8 pipelineOpcode = 0; // fetched, and the first to run in the next slice
    u8 dregIndex = 0;
    u8 sregIndex = 0;
    u32 lastRamAddress = 0; // into the chip's RAM
    u32 romBytePointer = 0; // into the ROM buffer: the bank and R14 as they stood when R14 was last written

    // The flags stay unpacked until the console reads SFR. A chip that has computed nothing is neither zero nor
    // negative.
    u32 signZero = 1; // the last result
    bool carry = false;
    bool overflow = false;
    bool bFlag = false; // the instruction after WITH is running
};

inline SuperFxRegisterBlock superFxRegisters;

// The one rule for the sign and zero flags, for the branches and for the console's read of SFR alike.
[[nodiscard]] inline bool resultNegative() { return (superFxRegisters.signZero & (0x8000 | mergeSign)) != 0; }
[[nodiscard]] inline bool resultZero() { return static_cast<u16>(superFxRegisters.signZero) == 0; }

// What the console writes into SFR is what the next job starts with.
inline void setResultFlags(bool zero, bool negative) {
    superFxRegisters.signZero = (zero ? 0 : 1) | (negative ? mergeSign : 0);
}

// Where each bank starts in the ROM buffer, which also holds the chip's RAM.
inline constexpr auto bankPointerTable = [] {
    std::array<u32, 256> table{};
    for (unsigned bank = 0; bank < table.size(); ++bank) {
        if (const unsigned low = bank & 0x7F; low < 0x40)
            table[bank] = low * bankSize;
        else if (low < 0x60)
            table[bank] = bankSize / 2 + (low - 0x40) * 2 * bankSize;
        else if (low >= firstRamBank && low < firstRamBank + ramBankCount)
            table[bank] = chipRamPointer - romBufferPointer + (low - firstRamBank) * bankSize;
    }
    return table;
}();

[[nodiscard]] inline const u8* programBankBase() { return romBufferPointer + bankPointerTable[superFxRegisters.pbr]; }
[[nodiscard]] inline u32 romBankBase() { return bankPointerTable[superFxRegisters.rombr]; }
[[nodiscard]] inline u32 ramBankBase() { return superFxRegisters.rambr * bankSize; }

} // namespace tavro::superfx
