// The header inside a cartridge image, at one of two places.
#pragma once

#include "base/little_endian.h"
#include "base/text.h"
#include "core/cartridge.h"

namespace tavro {

// What a copier puts in front of the image, when it puts anything.
inline constexpr std::size_t copierHeaderSize = 512;

[[nodiscard]] constexpr std::size_t headerOffset(RomMapType mapType) {
    return mapType == RomMapType::hiRom ? hiRomHeader : loRomHeader;
}

class RomHeader {
public:
    static constexpr std::size_t size = 0x40;
    static constexpr std::size_t typeField = 0x16;

    RomHeader(ByteView image, RomMapType mapType) : bytes(image.subspan(headerOffset(mapType), size)) {}

    [[nodiscard]] std::string_view title() const { return textOf(bytes.first(21)); }
    [[nodiscard]] u8 mapByte() const { return bytes[0x15]; }
    [[nodiscard]] u8 typeByte() const { return bytes[typeField]; }
    [[nodiscard]] u8 romSizeCode() const { return bytes[0x17]; }
    [[nodiscard]] u8 sramSizeCode() const { return bytes[0x18]; }
    [[nodiscard]] u8 country() const { return bytes[0x19]; }

    // The checksum and its complement agree. The sum itself is never checked.
    [[nodiscard]] bool hasChecksumPair() const { return (load16(&bytes[0x1C]) ^ load16(&bytes[0x1E])) == 0xFFFF; }

    [[nodiscard]] u16 unusedNativeVector() const { return load16(&bytes[0x2C]); }
    [[nodiscard]] u16 resetVector() const { return load16(&bytes[0x3C]); }

    // What the header claims; the machine has room for 64 of them.
    [[nodiscard]] u8 sramKilobytes() const { return sramSizeCode() == 0 ? 0 : powerOfTwo(sramSizeCode()); }
    [[nodiscard]] u8 romMegabits() const { return powerOfTwo(romSizeCode() - 7); }

private:
    // Nonsense in a header mostly comes out as 0.
    static u8 powerOfTwo(unsigned exponent) { return static_cast<u8>(1u << exponent % 32); }

    ByteView bytes;
};

enum class Coprocessor { none, dsp1, superFx, sa1, sdd1, c4 };

inline constexpr u8 c4TypeByte = 0xF3;

[[nodiscard]] constexpr Coprocessor coprocessorOf(u8 typeByte) {
    switch (typeByte >> 4) {
    case 0x0: return typeByte >= 3 && typeByte <= 5 ? Coprocessor::dsp1 : Coprocessor::none;
    case 0x1: return Coprocessor::superFx;
    case 0x3: return Coprocessor::sa1;
    case 0x4: return Coprocessor::sdd1;
    default: return typeByte == c4TypeByte ? Coprocessor::c4 : Coprocessor::none;
    }
}

} // namespace tavro
