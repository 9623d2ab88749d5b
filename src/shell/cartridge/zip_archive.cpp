/*
 * Unpacks a whole archive into a temporary directory and picks one ROM from its top level. The
 * constructor of UnpackedArchive does all the work through an Extractor, which walks the entries
 * in archive order, copies each acceptable one and notes the top-level names. One failed entry
 * fails the whole archive, and no ROM is chosen then. The Extractor closes the archive when the
 * constructor ends, while the unpacked files last as long as the UnpackedArchive.
 */
#include "shell/cartridge/zip_archive.h"

#include "base/text.h"
#include "platform/files.h"

#include <unzip.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>

namespace tavro {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view temporaryDirectoryName = "tziptmp_.__t";

// In the order of preference.
constexpr std::string_view romExtensions[] = {".SMC", ".SFC", ".SWC", ".FIG", ".058",
                                              ".078", ".USA", ".JAP", ".ZIP", ".1"};

// Ample for a game with its versions and patches, and too little for an archive made to fill the disk.
constexpr std::size_t mostBytes = 64 << 20;
constexpr std::size_t mostEntries = 4096;
constexpr std::size_t longestName = 1024;

// Refuses absolute names, names with a drive such as "C:game.smc", and names with ".." as any
// component, even where "a/../b" would end up inside.
bool staysInside(const fs::path& name) {
    const bool hasDrive = name.native().find(':') == 1;
    return name.is_relative() && !hasDrive && std::ranges::find(name, "..") == name.end();
}

class Extractor {
public:
    Extractor(const std::string& archivePath, fs::path directory)
        : archive(unzOpen(archivePath.c_str()), unzClose), directory(std::move(directory)) {}

    [[nodiscard]] bool extractAllEntries() {
        unz_global_info info;
        if (!archive || unzGetGlobalInfo(archive.get(), &info) != UNZ_OK || info.number_entry > mostEntries)
            return false;
        // Opening leaves the archive at its first entry, so the step to the next one is skipped
        // for i = 0.
        for (uLong i = 0; i < info.number_entry; ++i) {
            if ((i > 0 && unzGoToNextFile(archive.get()) != UNZ_OK) || !extractEntry())
                return false;
        }
        return true;
    }

    [[nodiscard]] std::string chooseRom() const {
        // The extension decides before the archive's order does: with GAME.SFC first and DEMO.SMC
        // second, DEMO.SMC is chosen.
        for (const std::string_view extension : romExtensions) {
            for (const std::string& name : topLevelFiles) {
                if (equalsIgnoringCase(platform::extensionOf(name), extension))
                    return directory / name;
            }
        }
        return {};
    }

private:
    bool extractEntry() {
        unz_file_info info;
        // The extra zeroed byte ends the text even when a name fills all 1024 bytes or is cut off
        // there.
        std::array<char, longestName + 1> text{};
        if (unzGetCurrentFileInfo(archive.get(), &info, text.data(), longestName, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        // This must precede the check below, which finds ".." only between separators that the
        // path type knows.
        std::ranges::replace(text, '\\', '/');
        if (!staysInside(text.data()))
            return true;

        // Normalising turns "./game.smc" into "game.smc", which then has no parent and counts as
        // top level.
        const fs::path name = fs::path(text.data()).lexically_normal();
        const fs::path target = directory / name;
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        // Of two entries with one name, the first stands.
        if (!name.has_filename() || fs::exists(target, error))
            return true;
        if (!name.has_parent_path())
            topLevelFiles.push_back(name);

        if (unzOpenCurrentFile(archive.get()) != UNZ_OK)
            return false;
        const bool copied = copyEntry(target);
        // The entry is closed first in this expression, so that happens even after a failed copy.
        return unzCloseCurrentFile(archive.get()) == UNZ_OK && copied; // closing checks the CRC
    }

    bool copyEntry(const fs::path& target) {
        std::ofstream file(target, std::ios::binary);
        std::array<char, 8192> buffer;
        // A count of 0 ends the entry and a negative one is an error. bytesWritten runs on across
        // entries, so the limit holds for the archive as a whole.
        while (const int count = unzReadCurrentFile(archive.get(), buffer.data(), buffer.size())) {
            if (count < 0 || (bytesWritten += count) > mostBytes || !file.write(buffer.data(), count))
                return false;
        }
        // Closing writes out what is still buffered, so a full disk may show only now.
        file.close();
        return file.good();
    }

    std::unique_ptr<void, decltype(&unzClose)> archive;
    fs::path directory;
    std::vector<std::string> topLevelFiles;
    std::size_t bytesWritten = 0;
};

} // namespace

UnpackedArchive::UnpackedArchive(const std::string& archivePath, const std::string& parent)
    : directory(parent, temporaryDirectoryName) {
    // Opening a pipe could wait for ever.
    if (directory.path().empty() || !platform::fileExists(archivePath))
        return;
    Extractor extractor(platform::hostPath(archivePath), directory.path());
    broken = !extractor.extractAllEntries();
    if (!broken)
        rom = extractor.chooseRom();
}

} // namespace tavro
