/*
 * Settles the layout of the image in the ROM buffer, then reads the header at the place that
 * layout gives it and derives the chip flags, SRAM size and timing. The order matters: deciding
 * the layout may move blocks and so the header itself, and the kind of DSP-1 mapping depends on
 * the layout chosen. Results go into the shared `cartridge`, whose block count and too-large flag
 * must be set beforehand.
 */
#include "shell/cartridge/detection.h"

#include "core/game_quirks.h"
#include "core/scheduler/scheduler.h"
#include "settings/config.h"
#include "shell/cartridge/block_order.h"
#include "shell/cartridge/per_game.h"
#include "shell/cartridge/rom_header.h"
#include "shell/cartridge/rom_image.h"

#include <utility>

namespace tavro {
namespace {

constexpr u16 romStart = 0x8000;

// Spaces count too, so a title of nothing but spaces passes if it has at least six.
bool hasReadableTitle(const RomHeader& header) {
    return std::ranges::count_if(header.title(), [](char c) { return c == ' ' || isDigit(c) || isLetter(c); }) > 5;
}

// An interleaved HiROM image shows its header at the LoROM place.
bool looksInterleaved(const RomHeader& low) {
    return low.mapByte() == 0x21 || low.mapByte() == 0x92 || low.title().substr(8, 4) == "EST3" ||
           (low.mapByte() == 0x31 && !low.title().starts_with('T'));
}

Detection decideLayout() {
    // The forced choice is taken out as it is read, so the next cartridge is guessed again. It
    // also bypasses deinterleaving.
    const ForcedLayout forced = std::exchange(options.forcedRomMapType, ForcedLayout::none);
    if (forced != ForcedLayout::none) {
        cartridge.romMapType = forced == ForcedLayout::hiRom ? RomMapType::hiRom : RomMapType::loRom;
        return {};
    }

    cartridge.romMapType = guessRomMapType(romBuffer);
    if (cartridge.romMapType == RomMapType::undecided) {
        cartridge.romMapType = RomMapType::loRom;
        return {.romLayoutUndetected = true};
    }

    const bool candidate =
        cartridge.romMapType == RomMapType::loRom && looksInterleaved(RomHeader(romBuffer, RomMapType::loRom));
    // The toggle reverses the verdict. When it is off, only images that look interleaved are
    // rearranged; when it is on, those are left alone and all others are rearranged.
    if (candidate == options.uninterleaveToggle)
        return {};
    deinterleaveRom(romBuffer, cartridge.romBlockCount);
    cartridge.romMapType = RomMapType::hiRom;
    return {.romWasDeinterleaved = true};
}

void detectChip(u8 typeByte) {
    const Coprocessor chip = coprocessorOf(typeByte);
    const bool roomForSuperFx = romBufferClass == RomBufferClass::large;
    cartridge.superFxPresent = chip == Coprocessor::superFx && roomForSuperFx;
    // Adds to the flag instead of assigning it, because the loader may already have set it for an
    // image that was too large.
    cartridge.romTooLarge |= chip == Coprocessor::superFx && !roomForSuperFx;
    cartridge.coprocessorRamFile = typeByte == 0x15 || typeByte == 0x16;
    cartridge.sa1Present = chip == Coprocessor::sa1;
    cartridge.sdd1Present = chip == Coprocessor::sdd1;
    cartridge.c4Present = chip == Coprocessor::c4;
    cartridge.dsp1MapType = Dsp1MapType::none;
    if (chip == Coprocessor::dsp1)
        cartridge.dsp1MapType = cartridge.romMapType == RomMapType::hiRom ? Dsp1MapType::window : Dsp1MapType::banks;
}

bool usesPalTiming(u8 country) {
    constexpr u8 canada = 0x0F;
    if (options.forcedTiming != ForcedTiming::none)
        return options.forcedTiming == ForcedTiming::pal;
    // Without a forced timing, codes 0, 1 and 15 give NTSC and a code such as 2 gives PAL.
    return country > 1 && country != canada;
}

} // namespace

RomMapType guessRomMapType(ByteView rom) {
    const RomHeader low(rom, RomMapType::loRom);
    const RomHeader high(rom, RomMapType::hiRom);

    // The tests run in order of preference, and each later one only settles what the earlier ones
    // left open. Here one reset vector points into ROM and the other does not: 0x8000 against
    // 0x1234 decides for the first.
    if ((low.resetVector() >= romStart) != (high.resetVector() >= romStart))
        return low.resetVector() >= romStart ? RomMapType::loRom : RomMapType::hiRom;
    if (low.unusedNativeVector() >= romStart && low.hasChecksumPair())
        return RomMapType::loRom;
    if (high.hasChecksumPair())
        return RomMapType::hiRom;
    if (hasReadableTitle(low))
        return RomMapType::loRom;
    if (hasReadableTitle(high))
        return RomMapType::hiRom;
    // By now both vectors lie on the same side of 0x8000, so this only helps when exactly one of
    // them equals it.
    if ((low.resetVector() == romStart) != (high.resetVector() == romStart))
        return low.resetVector() == romStart ? RomMapType::loRom : RomMapType::hiRom;
    return RomMapType::undecided;
}

Detection detectRomLayout() {
    applyC4TitleFix();
    const Detection detection = decideLayout();
    quirks.soundPortClearDisabled = titleIs(TitleRule::keepSoundPorts);

    const RomHeader header(romBuffer, cartridge.romMapType);
    detectChip(header.typeByte());
    cartridge.romSizeCode = header.romSizeCode();
    cartridge.sramSize = std::min(header.sramKilobytes() * kilobyte, sram.size());
    // 8 KB gives the mask 0x1FFF. Without SRAM the size is 0 and the mask becomes all ones, so it
    // does not show that SRAM is absent.
    cartridge.sramMask = cartridge.sramSize - 1;
    selectVideoTiming(usesPalTiming(header.country()));
    loadInterruptVectors(headerOffset(cartridge.romMapType));
    return detection;
}

} // namespace tavro
