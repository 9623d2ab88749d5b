// ROMs in ZIP archives.
#pragma once

#include <string>

namespace tavro {

// An archive unpacked into a temporary directory, which is removed again with the object.
class UnpackedArchive {
public:
    // The temporary directory is made in `parent`, in place of any that an earlier run left there.
    UnpackedArchive(const std::string& archivePath, const std::string& parent);
    UnpackedArchive(const UnpackedArchive&) = delete;
    UnpackedArchive& operator=(const UnpackedArchive&) = delete;
    ~UnpackedArchive();

    // The ROM at the archive's top level. Empty when it has none, or when any entry is damaged.
    [[nodiscard]] const std::string& romPath() const { return rom; }

private:
    std::string directory;
    std::string rom;
};

} // namespace tavro
