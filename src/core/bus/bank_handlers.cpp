/*
 * Serves a memory access by the kind of bank it falls in, and gathers the byte and word routines
 * of each kind into the tables at the end. A routine picks its region from the address of the
 * first byte, then uses cartridge RAM, a chip's window, ROM or registers. System banks pass
 * $6000-$7FFF to a shared chip window, which bank zero's code also reaches. Block readers can skip
 * the routines: plainBytesOutOfLine recognises a bank by its byte reader and hands out a direct
 * pointer.
 */
#include "core/bus/bank_handlers.h"

#include "chips/c4/c4.h"
#include "core/bus/regions.h"
#include "core/cartridge.h"

namespace tavro::bus {
namespace {

constexpr u32 sramAutoSaveFrames = 300;

// Each kind of bank has one `read` and one `write` for both widths.
template <class Bank>
constexpr BankHandlers handlersOf{Bank::template read<u8>, Bank::template read<u16>, Bank::template write<u8>,
                                  Bank::template write<u16>};

// The mask repeats the cartridge's RAM through larger indices, and the remainder keeps the result
// inside the array whatever the mask is.
u8& sramByte(unsigned index) { return sram[(index & cartridge.sramMask) % sram.size()]; }

// Both bytes of a word are indexed separately, so a word at the last byte takes its high half from
// the start of the RAM.
template <class T>
T readSram(unsigned index) {
    if (cartridge.sramSize == 0)
        return 0;
    return isWide<T> ? makeWord(sramByte(index), sramByte(index + 1)) : sramByte(index);
}

template <class T>
void writeSram(unsigned index, T value) {
    if (cartridge.sramSize == 0)
        return;
    sramByte(index) = lowByte(value);
    if constexpr (isWide<T>)
        sramByte(index + 1) = highByte(value);
    // Each write sets the countdown back to its full length, so a run of writes keeps postponing
    // its end.
    sramAutoSaveCountdown = sramAutoSaveFrames;
}

// $6000-$7FFF of a system bank, without an SA-1.
struct ChipWindow {
    static constexpr u8 firstSramBank = 0x30;

    // Dropping bit 7 makes banks $80-$FF count as $00-$7F: bank $85 is tested as $05.
    static bool hasDsp1(u8 bank) { return cartridge.dsp1MapType == Dsp1MapType::window && (bank & 0x7F) < 0x10; }
    static bool hasSram(u8 bank) { return (bank & 0x7F) >= firstSramBank; }

    // Each bank from $30 up adds one window of 8 KB: $31:6010 gives 1 * 0x2000 + 0x10 = 0x2010.
    // Call it only where hasSram holds, since a lower bank would make the difference negative.
    static unsigned sramIndex(u8 bank, u16 address) {
        return ((bank & 0x7F) - firstSramBank) * chipWindowSize + address % chipWindowSize;
    }

    // The order of the tests is the priority: a SuperFX or C4 takes the window in every system
    // bank, a DSP-1 only in its own banks, and cartridge RAM gets what is left. Keep `write` and
    // `memory` in the same order, or a byte could be written to one place and read from another.
    template <class T>
    [[gnu::noinline]] static T read(u8 bank, u16 address) {
        if (cartridge.superFxPresent)
            return loadLe<T>(superFxWindow(address));
        if (cartridge.c4Present)
            return isWide<T> ? readWordC4(address) : readByteC4(address);
        if (hasDsp1(bank))
            return readDsp1Window<T>(address);
        return hasSram(bank) ? readSram<T>(sramIndex(bank, address)) : openBus<T>;
    }

    // Where a data read finds $6000-$7FFF of the bank, as a base: null where it finds ports or nothing.
    static u8* memory(u8 bank) {
        // The window's start is subtracted beforehand, so the caller adds the whole address, not
        // an offset into the window.
        if (cartridge.superFxPresent)
            return superFxWindow(chipWindowStart) - chipWindowStart;
        if (cartridge.c4Present)
            return c4Ram.data() - chipWindowStart;
        if (hasDsp1(bank) || !hasSram(bank) || cartridge.sramSize == 0)
            return nullptr;
        return &sramByte(sramIndex(bank, chipWindowStart)) - chipWindowStart;
    }

    template <class T>
    [[gnu::noinline]] static void write(u8 bank, u16 address, T value) {
        if (cartridge.superFxPresent)
            storeLe(superFxWindow(address), value);
        else if (cartridge.c4Present)
            isWide<T> ? writeWordC4(address, value) : writeByteC4(address, value);
        else if (hasDsp1(bank))
            writeDsp1Window(value);
        else if (hasSram(bank))
            writeSram(sramIndex(bank, address), value);
    }
};

// In the first 8 KB an SA-1 sees its own RAM and nothing behind it; its cartridges have BW-RAM in the chip window.
template <bool sa1Cartridge>
struct SystemBank {
    // Only the first byte chooses the region. A word at $1FFF therefore takes its high byte from
    // work RAM at $2000, not from the register there.
    template <class T>
    static T read(u8 bank, u16 address) {
        if (address < registersStart) {
            // Both processors come through here, so `sa1Running` tells whose low memory is meant.
            if (sa1Cartridge && sa1Running)
                return address < iRamSize ? loadLe<T>(&iRam[address]) : 0;
            return loadLe<T>(&workRam[address]);
        }
        if (address >= romStart)
            return readRom<T>(bank, address);
        if (address < unmappedStart)
            return readRegisters<T>(address);
        if (address < chipWindowStart)
            return 0;
        return sa1Cartridge ? readWrapped<T>(bwRam, bwRamWindowIndex(address)) : ChipWindow::read<T>(bank, address);
    }

    // An address between the registers and the chip window matches no branch, so the write is
    // dropped, as reads there give 0.
    template <class T>
    static void write(u8 bank, u16 address, T value) {
        if (address < registersStart) {
            if (!sa1Cartridge || !sa1Running)
                storeLe(&workRam[address], value);
            else if (address < iRamSize)
                storeLe(&iRam[address], value);
        } else if (address < unmappedStart) {
            writeRegisters(address, value);
        } else if (address >= romStart) {
            writeRom(bank, address, value);
        } else if (address >= chipWindowStart) {
            if constexpr (sa1Cartridge)
                writeWrapped(bwRam, bwRamWindowIndex(address), value);
            else
                ChipWindow::write(bank, address, value);
        }
    }
};

// Bank $00 of an SA-1 cartridge while SCNT has the main processor see the SA-1's vectors in it.
struct Sa1VectorBank : SystemBank<true> {
    // This hides the inherited `read` only for the ROM half; lower addresses and all writes still
    // take the SA-1 system bank's path.
    template <class T>
    static T read(u8 bank, u16 address) {
        return address >= romStart ? readBankZeroRom<T>(address) : SystemBank<true>::read<T>(bank, address);
    }
};

// The base is looked up once, for the first byte, so a word at $7FFF reads both bytes through the
// lower half's base.
template <class T>
T readRomByHalf(u8 bank, u16 address) {
    return loadLe<T>(bankBase(bank, address) + address);
}

template <class T>
void writeRomByHalf(u8 bank, u16 address, T value) {
    // Bytes go out low first, one patch each; with `romWritable` off the loop ends before the
    // first.
    for (std::size_t i = 0; romWritable && i < sizeof value; ++i)
        patchMemory(bankBase(bank, address) + address + i, value >> 8 * i);
}

struct SramBank {
    // Banks lie 32 KB apart although an address spans 64 KB, so $70:8010 and $71:0010 both give
    // 0x8010. The cartridge's mask is applied later, in sramByte.
    static unsigned index(u8 bank, u16 address) { return bank % 8 * 0x8000 + address; }

    template <class T>
    static T read(u8 bank, u16 address) {
        return readSram<T>(index(bank, address));
    }

    template <class T>
    static void write(u8 bank, u16 address, T value) {
        writeSram(index(bank, address), value);
    }
};

// A memory that fills whole banks, and repeats.
template <const auto& memory>
struct RamBank {
    // The remainder repeats the memory over the banks: with 0x20000 bytes, bank $7F starts at
    // 0x7F0000 % 0x20000 = 0x10000. The size must be a multiple of a bank, or adding the address
    // could pass the end.
    static unsigned index(u8 bank, u16 address) { return bank * bankSize % memory.size() + address; }

    template <class T>
    static T read(u8 bank, u16 address) {
        // Only a word at $FFFF can reach beyond its bank, and in the last bank beyond the memory,
        // so the other accesses need no wrapping.
        if (isWide<T> && address == 0xFFFF) [[unlikely]]
            return readWrapped<T>(memory, index(bank, address));
        return loadLe<T>(&memory[index(bank, address)]);
    }

    template <class T>
    static void write(u8 bank, u16 address, T value) {
        if (isWide<T> && address == 0xFFFF) [[unlikely]]
            writeWrapped(memory, index(bank, address), value);
        else
            storeLe(&memory[index(bank, address)], value);
    }
};

// BW-RAM as packed pixels, one to an address.
struct BitmapBank {
    // Pixels fill each byte from its low bits up. At four bits, pixel 3 starts at bit 12, so it is
    // byte 1 shifted right by 4; at two bits, pixel 5 starts at bit 10, so it is byte 1 shifted by
    // 2 and masked with 3.
    static u8 pixel(unsigned number) {
        const unsigned depth = sa1.bitmapFormat & twoBitBitmap ? 2 : 4;
        const unsigned bit = number * depth;
        return readWrapped<u8>(bwRam, bit / 8) >> bit % 8 & ((1 << depth) - 1);
    }

    template <class T>
    static T read(u8 bank, u16 address) {
        // Numbers run on from bank to bank, so bank $61, address 2, is pixel 0x10002. A word read
        // returns two neighbouring pixels, one in each byte.
        const unsigned number = bank % 16 * bankSize + address;
        return isWide<T> ? makeWord(pixel(number), pixel(number + 1)) : pixel(number);
    }

    template <class T>
    static void write(u8, u16, T) {}
};

} // namespace

template <class T>
T readChipWindow(u8 bank, u16 address) {
    return ChipWindow::read<T>(bank, address);
}

template <class T>
void writeChipWindow(u8 bank, u16 address, T value) {
    ChipWindow::write(bank, address, value);
}

u8* chipWindowMemory(u8 bank) { return ChipWindow::memory(bank); }

// The template bodies are visible only in this source file, so both widths are instantiated here
// for callers elsewhere to link with.
template u8 readChipWindow(u8, u16);
template u16 readChipWindow(u8, u16);
template void writeChipWindow(u8, u16, u8);
template void writeChipWindow(u8, u16, u16);

// The byte reader must be this named function, because plainBytesOutOfLine compares the table's
// entry with it; another function with the same effect would lose the direct pointer.
const BankHandlers systemBankHandlers{readByteSystemBank, readWordSystemBank, writeByteSystemBank, writeWordSystemBank};
const BankHandlers romBankHandlers{readByteRomBank, readRom<u16>, writeRom<u8>, writeRom<u16>};
const BankHandlers romBankByHalfHandlers{readRomByHalf<u8>, readRomByHalf<u16>, writeRomByHalf<u8>,
                                         writeRomByHalf<u16>};
const BankHandlers sramBankHandlers = handlersOf<SramBank>;
const BankHandlers workRamBankHandlers = handlersOf<RamBank<workRam>>;
const BankHandlers chipRamBankHandlers = handlersOf<RamBank<chipRam>>;
const BankHandlers sa1SystemBankHandlers = handlersOf<SystemBank<true>>;
const BankHandlers sa1BitmapBankHandlers = handlersOf<BitmapBank>;
const BankHandlers sa1VectorBankHandlers = handlersOf<Sa1VectorBank>;

} // namespace tavro::bus

namespace tavro {

// Returns a pointer to `length` consecutive bytes, or null when the caller must read through the
// handlers. Banks whose reader matches none of the comparisons, such as the SA-1's, end in null.
const u8* plainBytesOutOfLine(u8 bank, u16 address, u32 length) {
    using namespace bus;
    const ReadByteHandler read = bankReadByteTable[bank];
    const u32 end = address + length;
    // A run may end exactly at the bank's end but not cross it: $FFF0 with length 0x20 ends at
    // 0x10010 and is refused.
    if (end > bankSize || !shortcutOn(Shortcut::plainMemory))
        return nullptr;
    const bool inRomHalf = address >= romStart;
    if (read == readByteRomBank || (read == readByteSystemBank && inRomHalf))
        return bankBaseHigh[bank] + address;
    // Below ROM only work RAM qualifies, and the run must stop before the registers, whose reads
    // have to go through their handlers.
    if (read == readByteSystemBank)
        return end <= registersStart ? &workRam[address] : nullptr;
    if (read == RamBank<workRam>::read<u8>)
        return &workRam[RamBank<workRam>::index(bank, address)];
    // The halves may have unrelated bases, so a run across the middle is not contiguous and is
    // refused.
    if (read == readRomByHalf<u8> && (inRomHalf || end <= romStart))
        return bankBase(bank, address) + address;
    return nullptr;
}

using PlainSystemBank = bus::SystemBank<false>;

u8 readByteSystemBank(u8 bank, u16 address) { return PlainSystemBank::read<u8>(bank, address); }
u16 readWordSystemBank(u8 bank, u16 address) { return PlainSystemBank::read<u16>(bank, address); }
void writeByteSystemBank(u8 bank, u16 address, u8 value) { PlainSystemBank::write(bank, address, value); }
void writeWordSystemBank(u8 bank, u16 address, u16 value) { PlainSystemBank::write(bank, address, value); }
u8 readByteRomBank(u8 bank, u16 address) { return bus::readRom<u8>(bank, address); }

} // namespace tavro
