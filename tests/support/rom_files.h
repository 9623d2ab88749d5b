// Cartridge images and archives, made to order.
#pragma once

#include "base/types.h"

#include <string>
#include <string_view>

namespace tavro::test {

struct RomDescription {
    std::string title = "TEST CARTRIDGE";
    bool hiRom = false;
    u8 typeByte = 0x02;
    u8 sramSizeCode = 1;
    u8 country = 1;
    u8 romSizeCode = 8;
    std::size_t blocks = 4;
};

// Block n is filled with the byte n, except for the header.
[[nodiscard]] Bytes makeRom(const RomDescription& description = {});

[[nodiscard]] Bytes withCopierHeader(ByteView image);

struct ArchiveEntry {
    std::string name;
    Bytes contents;
};

// With `compress` off, the contents can be found in the file and damaged.
void writeArchive(const std::string& path, const std::vector<ArchiveEntry>& entries, bool compress = true);

// An IPS file that sets one byte.
[[nodiscard]] Bytes makePatch(u32 offset, u8 value);

} // namespace tavro::test
