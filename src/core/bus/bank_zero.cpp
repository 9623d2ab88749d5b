/*
 * Reads and writes bank $00 for the stack, direct page and pointers, either by testing the full
 * address or through accessors chosen beforehand from D's page. The chosen accessors save most of
 * those tests, and look at the address again only on pages that can run into a different kind of
 * memory. Both ways share the chip window code of the ordinary system banks.
 */
#include "core/bus/bank_zero.h"

#include "core/bus/regions.h"
#include "core/cartridge.h"

namespace tavro {
namespace {

using namespace bus;

template <class Page>
constexpr DirectPageAccessors accessorsOf{Page::template read<u8>, Page::template read<u16>, Page::template write<u8>,
                                          Page::template write<u16>};

struct ReadOnlyPage {
    template <class T>
    static void write(u16, T) {}
};

// The value is a template argument so that the accessors stay plain function pointers; a byte read
// returns its low half.
template <u16 value>
struct EmptyPage : ReadOnlyPage {
    template <class T>
    static T read(u16) {
        return static_cast<T>(value);
    }
};

struct RomPage : ReadOnlyPage {
    template <class T>
    static T read(u16 address) {
        return readBankZeroRom<T>(address);
    }
};

// Also page $FF, which wraps from ROM into work RAM.
struct WorkRamPage {
    // With D = $FF80 and offset $90 the address wraps to $0010 and reads work RAM. With D = $1F80
    // the same offset gives $2010, which is still work RAM here, not a register.
    template <class T>
    static T read(u16 address) {
        return address >= romStart ? readBankZeroRom<T>(address) : loadLe<T>(&workRam[address]);
    }

    template <class T>
    static void write(u16 address, T value) {
        if (address < romStart)
            storeLe(&workRam[address], value);
    }
};

constexpr DirectPageAccessors registerPage{readRegisters<u8>, readRegisters<u16>, writeRegisters, writeRegisters};

// The chip windows of any system bank: whatever the addressing mode, the address decides. Page $5F lies below them
// until it reaches $6000, and page $7F runs into ROM.
struct ChipPage {
    template <class T>
    static T read(u16 address) {
        if (address < chipWindowStart)
            return EmptyPage<openBus<u16>>::template read<T>(address);
        if (address >= romStart)
            return RomPage::read<T>(address);
        if (cartridge.sa1Present)
            return readWrapped<T>(bwRam, bwRamWindowIndex(address));
        // Bank 0 lies below the first bank with cartridge RAM, so the window yields a chip or open
        // bus.
        return readChipWindow<T>(0, address);
    }

    template <class T>
    static void write(u16 address, T value) {
        if (address < chipWindowStart || address >= romStart)
            return;
        if (cartridge.sa1Present)
            writeWrapped(bwRam, bwRamWindowIndex(address), value);
        else
            writeChipWindow(0, address, value);
    }
};

bool isRegister(u16 address) { return address >= registersStart && address < unmappedStart; }

} // namespace

// Low RAM was served by the processor beforehand, so what reaches the last line is unmapped: 0 on
// an SA-1 cartridge, open bus otherwise.
template <class T>
T readBankZero(u16 address) {
    if (address >= romStart)
        return readBankZeroRom<T>(address);
    if (address >= chipWindowStart)
        return ChipPage::read<T>(address);
    if (isRegister(address))
        return readRegisters<T>(address);
    return cartridge.sa1Present ? 0 : openBus<T>;
}

template <class T>
void writeBankZero(u16 address, T value) {
    if (address >= romStart) {
        if (!cartridge.sa1Present)
            writeRom(0, address, value);
    } else if (address >= chipWindowStart) {
        ChipPage::write(address, value);
    } else if (isRegister(address)) {
        writeRegisters(address, value);
    }
}

template u8 readBankZero(u16);
template u16 readBankZero(u16);
template void writeBankZero(u16, u8);
template void writeBankZero(u16, u16);

// Only D's high byte matters, so the choice holds until that byte changes. The returned tables
// have static storage and can be kept by reference.
const DirectPageAccessors& directPageAccessorsFor(u16 d, bool onSa1) {
    const u8 page = highByte(d);
    if (page <= 0x1F)
        return onSa1 ? accessorsOf<EmptyPage<0>> : accessorsOf<WorkRamPage>;
    if (page <= 0x47)
        return registerPage;
    if (page <= 0x5E)
        return accessorsOf<EmptyPage<openBus<u16>>>;
    if (page <= 0x7F)
        return accessorsOf<ChipPage>;
    return page <= 0xFE ? accessorsOf<RomPage> : accessorsOf<WorkRamPage>;
}

} // namespace tavro
