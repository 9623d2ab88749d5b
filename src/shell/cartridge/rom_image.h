// Reading a cartridge image from its files: split parts, copier headers, ZIP archives and IPS patches.
// Nothing here touches the machine, so a failure leaves the running game as it was.
#pragma once

#include "core/memory.h"
#include "shell/cartridge/ips.h"

#include <optional>
#include <string>
#include <variant>

namespace tavro {

// How much of the ROM buffer is used, by the memory that the host has free at start-up.
enum class RomBufferClass : u8 { small = 2, medium = 4, large = 6 }; // in megabytes

inline RomBufferClass romBufferClass = RomBufferClass::large;

[[nodiscard]] constexpr std::size_t romCapacity(RomBufferClass size) {
    return static_cast<std::size_t>(size) * megabyte;
}

struct RomImage {
    Bytes data; // the blocks read; all that the buffer holds once a patch was tried, which may write beyond them
    std::size_t blockCount = 0;
    bool copierHeaderFound = false; // by a part's size; a patch's offsets then count it
    bool split = false;
    bool tooLarge = false;
    IpsResult patch = IpsResult::notAPatch;
};

// The folders in which a load looks and works, as absolute paths.
struct RomFolders {
    std::string temporary;              // an archive is unpacked below it
    std::optional<std::string> patches; // searched for a patch before the image's own folder
};

enum class RomLoadFault : u8 { missing, unreadable, empty, tooSmall, noRomInArchive, damagedArchive };

// Why there is no image.
struct RomLoadError {
    RomLoadFault fault;
    std::string path; // of the part at fault, or of the archive
};

// The image, or why there is none: a part could not be read, there is not one whole block, or an archive holds
// nothing that can be loaded.
[[nodiscard]] std::variant<RomImage, RomLoadError> readRomImage(const std::string& path, const RomFolders& folders);

} // namespace tavro
