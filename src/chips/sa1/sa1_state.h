// Everything that the SA-1 remembers, apart from I-RAM and BW-RAM, which are in the arena.
#pragma once

#include "chips/sa1/sa1.h"
#include "core/cpu/registers.h"

#include <array>

namespace tavro {

// $2200, CCNT
namespace Sa1Control {
inline constexpr u8 nmi = 0x10;
inline constexpr u8 reset = 0x20;
inline constexpr u8 wait = 0x40;
inline constexpr u8 irq = 0x80;
} // namespace Sa1Control

// $2201, $2202, $2209 and $2300: the same bits in each
namespace SnesControl {
inline constexpr u8 replaceNmiVector = 0x10;
inline constexpr u8 dmaIrq = 0x20;
inline constexpr u8 replaceIrqVector = 0x40;
inline constexpr u8 irq = 0x80;
} // namespace SnesControl

// The bits of `pendingInterrupts`.
namespace Sa1Request {
inline constexpr u8 sa1Irq = 0x01;
inline constexpr u8 sa1Nmi = 0x02;
inline constexpr u8 snesIrq = 0x04;
inline constexpr u8 snesDmaIrq = 0x08;
} // namespace Sa1Request

// The bits of `snesInterruptFlags`.
namespace HandedOver {
inline constexpr u8 irq = 0x01;
inline constexpr u8 dmaIrq = 0x02;
} // namespace HandedOver

inline constexpr u8 twoBitBitmap = 0x80;
inline constexpr u32 bwRamBlockSize = 0x2000;
inline constexpr u16 iRamWindowStart = 0x3000;
inline constexpr std::array<u8, 4> defaultRomBanks{0, 1, 2, 3};

struct Sa1StateBlock {
    // Control, messages and interrupts
    u8 control = Sa1Control::reset;
    u8 snesControl = 0;
    u8 messageToSa1 = 0;
    u8 messageToSnes = 0;
    u8 latchedMessageToSa1 = 0;
    u8 latchedMessageToSnes = 0;
    u8 sa1InterruptEnable = 0; // requests are taken whatever it says
    u8 snesInterruptEnable = 0;
    u8 pendingInterrupts = 0;
    u8 snesInterruptFlags = 0;
    bool sa1IrqFlag = false;
    bool sa1NmiFlag = false;
    u16 resetVector = 0;
    u16 nmiVector = 0;
    u16 irqVector = 0;
    u16 snesNmiVector = 0;
    u16 snesIrqVector = 0;

    // Mapping. A window is where in BW-RAM a processor's $6000 lies.
    std::array<u8, 4> romBankValues = defaultRomBanks;
    u8 romBankReapply = 1;
    u32 snesBwRamWindow = 0;
    u32 sa1BwRamWindow = 0;
    u8 bitmapFormat = 0;

    // DMA
    u8 dmaControl = 0;
    u8 charConversionControl = 0;
    u32 dmaSource = 0;
    u32 dmaDestination = 0;
    u16 dmaLength = 0;

    // Arithmetic and the bit reader
    u8 mathControl = 0;
    bool mathInputsChanged = false;
    u16 multiplicand = 0;
    u16 multiplier = 0;
    u64 mathResult = 0; // 40 bits
    u8 mathOverflow = 0;
    u32 varLengthAddress = 0;

    // Timers
    u8 timerControl = 0;
    u32 linearTimer = 0;
    u16 hCountCompare = 0;
    u16 vCountCompare = 0;
};

inline Sa1StateBlock sa1;
inline CpuRegisterBlock sa1CpuRegisters;
inline CpuRunContext sa1Context;

// True during a slice: the handlers that both processors share tell them apart by it.
inline bool sa1Running = false;

[[nodiscard]] inline u32 liveBwRamWindow() { return sa1Running ? sa1.sa1BwRamWindow : sa1.snesBwRamWindow; }

// True if the request was pending, which it then no longer is.
inline bool takeSa1Request(u8 request) {
    const bool pending = sa1.pendingInterrupts & request;
    sa1.pendingInterrupts &= ~request;
    return pending;
}

} // namespace tavro
