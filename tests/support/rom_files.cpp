/*
 * Makes cartridge images, archives and patches from a few parameters; writeArchive() writes to
 * disk, the others return the bytes.
 */
#include "support/rom_files.h"

#include "base/little_endian.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>

namespace tavro::test {

Bytes makeRom(const RomDescription& description) {
    Bytes image;
    for (std::size_t block = 0; block < description.blocks; ++block)
        image.insert(image.end(), 0x8000, static_cast<u8>(block));

    // The header lies in block 1 with `hiRom` and in block 0 without, so a HiROM image needs at
    // least two blocks, or at() throws.
    u8* const header = &image.at(description.hiRom ? 0xFFC0 : 0x7FC0);
    // Pads the title with spaces. It may have at most 21 characters, as the fields follow
    // directly.
    std::fill_n(header, 21, ' ');
    std::ranges::copy(description.title, header);
    header[0x15] = description.hiRom ? 0x21 : 0x20;
    header[0x16] = description.typeByte;
    header[0x17] = description.romSizeCode;
    header[0x18] = description.sramSizeCode;
    header[0x19] = description.country;
    // Complement 0xEDCB, then checksum 0x1234. They add up to 0xFFFF as a header's pair must, but
    // are not summed from the image.
    store32(header + 0x1C, 0x1234EDCB);
    store16(header + 0x3C, 0x8123);
    return image;
}

Bytes withCopierHeader(ByteView image) {
    Bytes file(512 + image.size());
    std::ranges::copy(image, file.begin() + 512);
    return file;
}

void writeArchive(const std::string& path, const std::vector<ArchiveEntry>& entries, bool compress) {
    const zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(archive, nullptr) << path;
    for (const auto& [name, contents] : entries) {
        zipOpenNewFileInZip(archive, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, compress ? Z_DEFLATED : 0,
                            compress ? Z_BEST_SPEED : Z_NO_COMPRESSION);
        zipWriteInFileInZip(archive, contents.data(), contents.size());
        zipCloseFileInZip(archive);
    }
    EXPECT_EQ(zipClose(archive, nullptr), ZIP_OK);
}

Bytes makePatch(u32 offset, u8 value) {
    // The offset takes three bytes, highest first, then the length 0, 1: offset 0x012345 is stored
    // as 01 23 45.
    return {'P', 'A',   'T', 'C', 'H', lowByte(offset >> 16), highByte(offset), lowByte(offset), 0,
            1,   value, 'E', 'O', 'F'};
}

} // namespace tavro::test
