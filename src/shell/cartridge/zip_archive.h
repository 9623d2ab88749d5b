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

private:
    platform::TemporaryDirectory directory;
    std::string rom;
};

} // namespace tavro
