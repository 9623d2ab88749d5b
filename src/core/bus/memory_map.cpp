/*
 * Turns the cartridge's description and the image's header into the bus's tables.
 * buildBankBasePointers() picks a layout, keeps it in currentLayout, and derives from it the base
 * of each bank's two halves; decideMultitap() reads the kept layout. buildMemoryMap() installs
 * handlers over broad ranges of banks and then lets the chips overwrite their own, so the order of
 * its steps decides which handler a bank ends up with. chooseCodeWindows() and
 * chooseSa1BankZeroHandlers() redo small parts of that map when the SA-1's registers change.
 */
#include "core/bus/memory_map.h"

#include "chips/c4/c4.h"
#include "chips/dsp1/dsp1.h"
#include "core/bus/bank_handlers.h"
#include "core/bus/regions.h"
#include "core/cartridge.h"
#include "core/game_quirks.h"
#include "core/joypads.h"
#include "settings/config.h"
#include "settings/gui_settings.h"

namespace tavro {
namespace {

using namespace bus;

constexpr u8 largeRomSizeCode = 0x0D;
constexpr std::size_t halfBank = bankSize / 2;

// Kept, because rearranging the image can take away the header that it was chosen by.
RomLayout currentLayout = RomLayout::loRom;

// Both ends are included, and a later call replaces an earlier one. The counter is wider than u8,
// since a byte could not pass a last bank of $FF and the loop would not end.
void install(unsigned firstBank, unsigned lastBank, const BankHandlers& handlers) {
    for (unsigned bank = firstBank; bank <= lastBank; ++bank) {
        bankReadByteTable[bank] = handlers.readByte;
        bankReadWordTable[bank] = handlers.readWord;
        bankWriteByteTable[bank] = handlers.writeByte;
        bankWriteWordTable[bank] = handlers.writeWord;
    }
}

// The first match wins: a title starting with "BS" beats any chip, and a chip beats the large size
// code. A map type still undecided counts as hiRom at the end, though cartridgeTypeByte() reads
// the loRom header for it.
RomLayout chooseLayout() {
    const bool loRom = cartridge.romMapType == RomMapType::loRom;
    const unsigned chip = cartridgeTypeByte() >> 4;
    if (romBuffer[loRomHeader] == 'B' && romBuffer[loRomHeader + 1] == 'S')
        return RomLayout::bs;
    if (loRom && chip == 1)
        return RomLayout::superFx;
    if (chip == 3)
        return RomLayout::sa1;
    if (chip == 4)
        return RomLayout::sdd1;
    if (cartridge.romSizeCode == largeRomSizeCode)
        return RomLayout::large;
    return loRom ? RomLayout::loRom : RomLayout::hiRom;
}

bool hasBankRegisters(RomLayout layout) { return layout == RomLayout::sa1 || layout == RomLayout::sdd1; }

// The base that shows the image's nth 32 KB at $8000, and the one that shows its nth 64 KB from $0000.
u8* chunk(unsigned n) { return romBufferPointer - halfBank + n * halfBank; }
u8* block(unsigned n) { return romBufferPointer + n * bankSize; }

// Banks whose whole 64 KB are chip RAM, which a data read shows in both halves: BW-RAM and its copies beside an
// SA-1, SuperFX RAM at $70-$73. Null for others.
u8* chipRamBank(RomLayout layout, u8 bank) {
    // The remainder folds the bank into the chip's RAM, so banks beyond its end show it again.
    const bool bwRamBank = layout == RomLayout::sa1 && bank >= 0x40 && bank <= 0x5F;
    const bool superFxRamBank = layout == RomLayout::superFx && bank >= 0x70 && bank <= 0x73;
    return bwRamBank || superFxRamBank ? &chipRam[bank * bankSize % chipRam.size()] : nullptr;
}

// A base is added to the whole 16-bit address, so chunk() already takes $8000 off. In loRom, bank
// $81 gives chunk(1), and $8000 there is offset 0x8000 of the image.
u8* highBase(RomLayout layout, u8 bank) {
    if (u8* const ram = chipRamBank(layout, bank))
        return ram;
    const unsigned n = bank % 0x40;
    const bool system = isSystemBank(bank);
    const bool top = bank >= 0xC0;
    switch (layout) {
    case RomLayout::loRom: return chunk(bank % 0x80);
    case RomLayout::bs: return top ? chunk(n + 2) : chunk(bank % 0x80);
    case RomLayout::large: return top ? block(0x20 + n) : chunk(n);
    // This counts on the rearranged image. System bank n shows the upper half of block n; the
    // other banks step by two blocks, so bank $41 has its base at 0x28000.
    case RomLayout::superFx: return system ? block(n) : block(2 * n) + halfBank;
    case RomLayout::sa1: return system ? chunk(bank < 0x80 ? n : 0x40 + n) : block(n);
    case RomLayout::sdd1: return system ? chunk(n) : block(n);
    case RomLayout::hiRom: break;
    }
    return block(n);
}

// System banks get work RAM whatever the layout; their registers and chip windows are left to the
// handlers and the code windows.
u8* lowBase(RomLayout layout, u8 bank) {
    if (isSystemBank(bank))
        return workRam.data();
    if (u8* const ram = chipRamBank(layout, bank))
        return ram;

    const unsigned n = bank % 0x40;
    const bool top = bank >= 0xC0;
    switch (layout) {
    case RomLayout::sa1:
    case RomLayout::sdd1: return top ? block(n) : chipRamPointer + n * bankSize;
    case RomLayout::superFx:
        if (bank >= 0x70 && bank <= 0x73)
            return chipRamPointer + bank % 4 * bankSize;
        return bank == 0x78 || bank == 0x79 ? sram.data() : highBase(layout, bank);
    default: break;
    }

    if (bank >= 0x70 && bank <= 0x77)
        return sram.data();
    // These banks show 64 KB in one piece, so both halves share a base.
    if (layout == RomLayout::hiRom || (top && layout != RomLayout::loRom))
        return highBase(layout, bank);
    // Here the low half has a place of its own. In loRom, bank $41 shows offset 0x208000 from
    // $0000, the same bytes as from $8000; the large layout starts 1 MB in instead.
    return romBufferPointer + (layout == RomLayout::large ? 1 : 2) * megabyte + n * halfBank;
}

// The RAM that a data read shows at $6000-$7FFF, as a window of code; where there is none, work RAM, as below $6000.
// `bwRamWindow` is the block of the processor that looks.
u8* chipCodeWindow(u8 bank, u32 bwRamWindow) {
    // Moved back by $6000, so that a pc of $6000 lands on the first byte of the block.
    if (cartridge.sa1Present)
        return &bwRam[bwRamWindow] - chipWindowStart;
    u8* const memory = chipWindowMemory(bank);
    return memory ? memory : workRam.data();
}

// One SA-1 game needs this LDA #$10 before a long comparison to load 0.
void patchKnownComparison() {
    constexpr std::size_t place = 0xB95;
    // Read low byte first, the value is A9 10 CF AD, so the byte after `place` is the operand of
    // LDA. Matching all four bytes leaves other games alone, and a patched image does not match
    // again.
    if (load32(&romBuffer[place]) == 0xADCF10A9)
        romBuffer[place + 1] = 0;
}

} // namespace

// It depends on the layout kept by buildBankBasePointers(), so it can run again alone when the
// devices change.
void decideMultitap() {
    const bool allowed = currentLayout != RomLayout::superFx && !hasBankRegisters(currentLayout);
    const bool morePlayers =
        guiSettings.inputDevicePlayer3 != InputDevice::none || guiSettings.inputDevicePlayer4 != InputDevice::none;
    controllerPorts.multitapEnabled = allowed && morePlayers && !config.multitapShareFlag;
}

void chooseCodeWindows() {
    u8* const work = workRam.data();
    u8* const iRamAt3000 = iRam.data() - iRamWindowStart;
    // The four entries start at $0000, $2000, $4000 and $6000. The shifted I-RAM base is valid
    // only from iRamWindowStart on, although its entry covers the whole 8 KB.
    for (u8 bank = 0; bank < mainCodeWindows.size(); ++bank) {
        mainCodeWindows[bank] = {work, cartridge.sa1Present ? iRamAt3000 : work, work,
                                 chipCodeWindow(bank, sa1.snesBwRamWindow)};
        sa1CodeWindows[bank] = {iRam.data(), iRamAt3000, iRamAt3000, chipCodeWindow(bank, sa1.sa1BwRamWindow)};
    }
}

// One of the two bits is enough to need the vector handlers. Only bank $00 is touched, since the
// vectors lie there.
void chooseSa1BankZeroHandlers() {
    constexpr u8 vectorBits = SnesControl::replaceIrqVector | SnesControl::replaceNmiVector;
    install(0x00, 0x00, sa1.snesControl & vectorBits ? sa1VectorBankHandlers : sa1SystemBankHandlers);
}

void buildMemoryMap() {
    const BankHandlers& system = cartridge.sa1Present ? sa1SystemBankHandlers : systemBankHandlers;
    install(0x00, 0x3F, system);
    install(0x40, 0x6F, cartridge.sdd1Present ? romBankHandlers : romBankByHalfHandlers);
    install(0x70, 0x77, sramBankHandlers);
    install(0x78, 0x7D, romBankHandlers);
    install(0x7E, 0x7F, workRamBankHandlers);
    install(0x80, 0xBF, system);
    install(0xC0, 0xFF, romBankHandlers);

    // From here on, the chips overwrite parts of the general map. Bank $00 has to come after the
    // system banks were installed, or they would undo its choice.
    if (cartridge.sa1Present) {
        install(0x40, 0x5F, chipRamBankHandlers);
        install(0x60, 0x6F, sa1BitmapBankHandlers);
        install(0xC0, 0xFF, romBankByHalfHandlers); // each half of a bank may repeat a small image on its own
        chooseSa1BankZeroHandlers();
    }
    if (cartridge.superFxPresent) {
        install(0x70, 0x73, chipRamBankHandlers);
        install(0x78, 0x79, sramBankHandlers);
    }
    if (cartridge.dsp1MapType == Dsp1MapType::banks)
        installDsp1Banks();
    chooseCodeWindows();
}

RomLayout buildBankBasePointers() {
    // The layout must be stored before decideMultitap() looks at it.
    const RomLayout layout = currentLayout = chooseLayout();
    quirks.perGameNoDeferred = false;
    decideMultitap();
    if (hasBankRegisters(layout))
        patchKnownComparison();

    for (unsigned bank = 0; bank < 256; ++bank) {
        bankBaseHigh[bank] = highBase(layout, bank);
        bankBaseLow[bank] = lowBase(layout, bank);
    }
    // The loop gave these two banks cartridge bases, so work RAM has to be put in after it. Each
    // bank shows 64 KB of it in both halves.
    bankBaseHigh[0x7E] = bankBaseLow[0x7E] = &workRam[0];
    bankBaseHigh[0x7F] = bankBaseLow[0x7F] = &workRam[bankSize];
    return layout;
}

} // namespace tavro
