// The address and data registers through which games reach OAM, VRAM, CGRAM and work RAM.
#include "core/io/console_registers.h"
#include "core/io/io_state.h"
#include "core/memory.h"
#include "video/tile_cache.h"

#include <utility>

namespace tavro {
namespace {

// OAM

// OAMADD is a register of its own: the address that the data port has moved on to does not change its other byte.
void setOamAddress(u16 address) { io.oamAddress = io.oamAddressReload = address; }

void writeOamaddl(u16, u8 value) {
    bringSpriteOverflowUpToDate(); // the priority rotation may change
    setOamAddress((io.oamAddressReload & 0x200) | value << 1);
    if (std::exchange(io.objPriorityRotationEnabled, false))
        io.objPriorityRotationStart = value & 0x80 ? value : 0;
}

void writeOamaddh(u16, u8 value) {
    setOamAddress((value & 1) << 9 | (io.oamAddressReload & 0x1FE));
    if (value & 0x80)
        io.objPriorityRotationEnabled = true;
    io.oamAddressWritten = true;
}

// OAMADD can name addresses past the end of OAM; an access there starts over at 0.
u8& nextOamByte() {
    if (io.oamAddress >= oamSize)
        io.oamAddress = 0;
    return io.oam[io.oamAddress++];
}

// A game uploads its sprites a byte at a time: the test of whether STAT77's flags are counted is left to the choice
// of handler.
template <bool countsSpriteOverflow>
void writeOamdata(u16, u8 value) {
    if constexpr (countsSpriteOverflow)
        bringSpriteOverflowUpToDate();
    nextOamByte() = value;
}

u8 readOamdata(u16) {
    const u8 value = nextOamByte();
    io.oamAddress %= oamSize;
    return value;
}

// VRAM

enum class Half { low, high };

u16 translate(u16 address) {
    const VramTranslation& by = io.vramTranslation;
    return (address & by.lowMask) << 3 | (address & by.middleMask) >> by.shift | (address & by.highMask);
}

template <Half half, bool translated, bool steps>
void writeVmdata(u16, u8 value) {
    const u16 address = (translated ? translate(io.vramAddress) : io.vramAddress) + (half == Half::high);
    if constexpr (steps)
        io.vramAddress += io.vramIncrement;
    vram[address] = value;
    markTileDirty(address);
}

template <bool translated, bool stepsAfterLow>
void installVmdataPair() {
    ioWriteTable[0x2118] = writeVmdata<Half::low, translated, stepsAfterLow>;
    ioWriteTable[0x2119] = writeVmdata<Half::high, translated, !stepsAfterLow>;
}

// The first read after an address write only fills the console's read buffer.
template <Half half>
u8 readVmdata(u16) {
    const u16 address = io.vramTranslation.enabled ? translate(io.vramAddress) : io.vramAddress;
    const u8 value = vram[address | (half == Half::high)];
    if (io.vramIncrementAfterLow == (half == Half::low) && std::exchange(io.vramReadPrefetched, true))
        io.vramAddress += io.vramIncrement;
    return value;
}

void writeVmain(u16, u8 value) {
    io.vramControl = value;
    io.vramIncrement = vramIncrements[value & 3];
    io.vramIncrementAfterLow = !(value & 0x80);
    if (const unsigned translation = value >> 2 & 3)
        io.vramTranslation = vramTranslations[translation - 1];
    else
        io.vramTranslation.enabled = false;
    installVramDataHandlers();
}

void setVramAddress(u16 address) {
    io.vramAddress = address;
    io.vramReadPrefetched = false;
}

void writeVmaddl(u16, u8 value) { setVramAddress((io.vramAddress & 0xFE00) | value << 1); }
void writeVmaddh(u16, u8 value) { setVramAddress(value << 9 | (io.vramAddress & 0x01FE)); }

// CGRAM

u8& nextCgramByte() { return io.cgram[std::exchange(io.cgramAddress, (io.cgramAddress + 1) % cgramSize)]; }

void writeCgadd(u16, u8 value) { io.cgramAddress = value * 2; }
u8 readCgdata(u16) { return nextCgramByte(); }

void writeCgdata(u16, u8 value) {
    if (std::exchange(nextCgramByte(), value) != value)
        io.paletteChanged = true;
}

// Work RAM

u8& nextWorkRamByte() { return workRam[std::exchange(io.wramPortAddress, (io.wramPortAddress + 1) % workRamSize)]; }

u8 readWmdata(u16) { return nextWorkRamByte(); }
void writeWmdata(u16, u8 value) { nextWorkRamByte() = value; }

void writeWmadd(u16 address, u8 value) {
    const unsigned shift = 8 * (address - 0x2181);
    io.wramPortAddress = ((io.wramPortAddress & ~(0xFFu << shift)) | value << shift) % workRamSize;
}

} // namespace

void installVramDataHandlers() {
    if (io.vramTranslation.enabled)
        io.vramIncrementAfterLow ? installVmdataPair<true, true>() : installVmdataPair<true, false>();
    else
        io.vramIncrementAfterLow ? installVmdataPair<false, true>() : installVmdataPair<false, false>();
}

void installOamDataHandler() {
    ioWriteTable[0x2104] = io.spriteOverflow.watched ? writeOamdata<true> : writeOamdata<false>;
}

void installMemoryPortReadHandlers() {
    ioReadTable[0x2138] = readOamdata;
    ioReadTable[0x2139] = readVmdata<Half::low>;
    ioReadTable[0x213A] = readVmdata<Half::high>;
    ioReadTable[0x213B] = readCgdata;
    ioReadTable[0x2180] = readWmdata;
}

void installMemoryPortWriteHandlers() {
    ioWriteTable[0x2102] = writeOamaddl;
    ioWriteTable[0x2103] = writeOamaddh;
    installOamDataHandler();
    ioWriteTable[0x2115] = writeVmain;
    ioWriteTable[0x2116] = writeVmaddl;
    ioWriteTable[0x2117] = writeVmaddh;
    installVramDataHandlers();
    ioWriteTable[0x2121] = writeCgadd;
    ioWriteTable[0x2122] = writeCgdata;
    ioWriteTable[0x2180] = writeWmdata;
    ioWriteTable.install(0x2181, 0x2183, writeWmadd);
}

} // namespace tavro
