// The 24-bit bus. Data goes through a handler chosen by the bank; code is fetched through the bank's base.
#pragma once

#include "base/shortcuts.h"
#include "core/memory.h"

#include <array>

namespace tavro {

// An access is as wide as its type: u8 or u16.
template <class T>
inline constexpr bool isWide = sizeof(T) == 2;

// How much of work RAM the system banks show.
inline constexpr unsigned workRamMirrorSize = 0x2000;

using ReadByteHandler = u8 (*)(u8 bank, u16 address);
using ReadWordHandler = u16 (*)(u8 bank, u16 address);
using WriteByteHandler = void (*)(u8 bank, u16 address, u8 value);
using WriteWordHandler = void (*)(u8 bank, u16 address, u16 value);

template <class Handler>
using BankHandlerTable = std::array<Handler, 256>;

// A word is one call: the handler decides where its second byte lies.
inline BankHandlerTable<ReadByteHandler> bankReadByteTable;
inline BankHandlerTable<ReadWordHandler> bankReadWordTable;
inline BankHandlerTable<WriteByteHandler> bankWriteByteTable;
inline BankHandlerTable<WriteWordHandler> bankWriteWordTable;

// Entry + 16-bit address is the byte's place in the arena.
using BankBaseTable = std::array<u8*, 256>;

inline BankBaseTable bankBaseHigh; // for $8000-$FFFF
inline BankBaseTable bankBaseLow;  // for $0000-$7FFF

// Set around a single write by the debugger or a cheat, to let it change the ROM image.
inline bool romWritable = false;

// Frames until the battery file is written. Every write to SRAM restarts it.
inline u32 sramAutoSaveCountdown = 0;

[[nodiscard]] inline u8 readBusByte(u8 bank, u16 address) { return bankReadByteTable[bank](bank, address); }
[[nodiscard]] inline u16 readBusWord(u8 bank, u16 address) { return bankReadWordTable[bank](bank, address); }
inline void writeBusByte(u8 bank, u16 address, u8 value) { bankWriteByteTable[bank](bank, address, value); }
inline void writeBusWord(u8 bank, u16 address, u16 value) { bankWriteWordTable[bank](bank, address, value); }

[[nodiscard]] inline u8* bankBase(u8 bank, u16 address) {
    return address >= 0x8000 ? bankBaseHigh[bank] : bankBaseLow[bank];
}

// Banks $00-$3F and $80-$BF, which hold the registers and the first 8 KB of work RAM.
[[nodiscard]] constexpr bool isSystemBank(u8 bank) { return !(bank & 0x40); }

// The handlers that the chips' own handlers fall back on.
u8 readByteSystemBank(u8 bank, u16 address);
u16 readWordSystemBank(u8 bank, u16 address);
void writeByteSystemBank(u8 bank, u16 address, u8 value);
void writeWordSystemBank(u8 bank, u16 address, u16 value);
u8 readByteRomBank(u8 bank, u16 address);

// Plain memory: what reads of `length` bytes from `address` on would see, where reading leaves the bytes alone and
// they lie in one piece in the bank; null elsewhere, and everywhere with the shortcut switched off. For copies that
// need not go through a handler byte by byte.
[[nodiscard]] const u8* plainBytesOutOfLine(u8 bank, u16 address, u32 length);

// The part of the rule for the ROM half of a system bank, where tables and blocks mostly lie. It leaves the shortcut's
// switch to its caller, which tests it once for many units.
[[nodiscard]] inline const u8* systemBankRomBytes(u8 bank, u16 address, u32 length) {
    const bool plain = bankReadByteTable[bank] == readByteSystemBank && length <= 0x8000 && address >= 0x8000 &&
                       address <= 0x10000 - length;
    return plain ? bankBaseHigh[bank] + address : nullptr;
}

// The whole rule, with that part inline.
[[nodiscard]] inline const u8* plainBytes(u8 bank, u16 address, u32 length) {
    if (!shortcutOn(Shortcut::plainMemory))
        return nullptr;
    if (const u8* bytes = systemBankRomBytes(bank, address, length)) [[likely]]
        return bytes;
    return plainBytesOutOfLine(bank, address, length);
}

// Code. A processor fetches what a data read of the same address shows, where that is memory: a jump takes the
// window of the place that it lands in, and the code runs on in it until the line's end (chooseCodeWindowAtLineEnd).

// $0000-$7FFF of each system bank ($80-$BF as $00-$3F), 8 KB to an entry. Each processor has its own, since the SA-1
// sees I-RAM where the main processor sees work RAM, and each sees the block of BW-RAM that its own register chose;
// SRAM at $6000 differs from bank to bank. chooseCodeWindows() sets them whenever what they show changes, so that a
// jump finds its window in the table, whatever chip is there. Elsewhere the bank's bases show what a data read does.
inline constexpr unsigned codeWindowSize = 0x2000;
using SystemBankCodeWindows = std::array<std::array<u8*, 4>, 0x40>;
inline SystemBankCodeWindows mainCodeWindows;
inline SystemBankCodeWindows sa1CodeWindows;

[[nodiscard]] inline u8* codeWindowIn(const SystemBankCodeWindows& systemBanks, u8 bank, u16 pc) {
    if (pc >= 0x8000)
        return bankBaseHigh[bank];
    return isSystemBank(bank) ? systemBanks[bank % 0x40][pc / codeWindowSize] : bankBaseLow[bank];
}

// The base under which $4300-$437F are the DMA registers.
inline constexpr u8* dmaCodeWindow = dmaRegisters.data() - 0x4300;

// The main processor's window, which also lets code in a system bank run from the DMA registers.
[[nodiscard]] inline u8* codeWindow(u8 bank, u16 pc) {
    if (pc < 0x6000 && pc >= 0x4300 && bankReadByteTable[bank] == readByteSystemBank)
        return dmaCodeWindow;
    return codeWindowIn(mainCodeWindows, bank, pc);
}

} // namespace tavro
