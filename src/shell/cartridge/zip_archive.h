// ROMs in ZIP archives.
#pragma once

#include "platform/scratch.h"

#include <string>

namespace tavro {

// An archive unpacked into a temporary directory, which is removed again with the object.
class UnpackedArchive {
public:
    // The temporary directory is made in `parent` if it can be.
    UnpackedArchive(const std::string& archivePath, const std::string& parent);

    // The ROM at the archive's top level. Empty when it has none, or when any entry is damaged.
    [[nodiscard]] const std::string& romPath() const { return rom; }
    // Whether it could not be unpacked whole: cut short, damaged, or no archive at all.
    [[nodiscard]] bool damaged() const { return broken; }

private:
    platform::TemporaryDirectory directory;
    std::string rom;
    bool broken = false;
};

} // namespace tavro
