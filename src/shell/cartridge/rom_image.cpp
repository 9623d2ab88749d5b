#include "shell/cartridge/rom_image.h"

#include "platform/files.h"
#include "shell/cartridge/block_order.h"
#include "shell/cartridge/rom_header.h"
#include "shell/cartridge/zip_archive.h"

#include <filesystem>

namespace tavro {
namespace {

constexpr u8 absentRom = 0xFF;

// An IPS file's offsets have 24 bits; a longer one than this is read as cut short.
constexpr std::size_t largestPatch = 32 * megabyte;

// The names of a split image: GAME.1 to GAME.9, or GAMEA.SMC, GAMEB.SMC and so on.
class PartNames {
public:
    explicit PartNames(std::string first)
        : name(std::move(first)), dot(name.size() - platform::extensionOf(name).size()) {}

    [[nodiscard]] const std::string& current() const { return name; }

    // False when there is no further part.
    bool advance() {
        if (name.size() == dot + 2 && name.back() >= '1' && name.back() <= '8') {
            inLetterSeries = false;
            if (raise(name.back()))
                return true;
        }
        inLetterSeries = dot > 0 && (inLetterSeries || toUpper(name[dot - 1]) == 'A');
        return inLetterSeries && raise(name[dot - 1]);
    }

private:
    bool raise(char& character) {
        ++character;
        if (platform::fileExists(name))
            return true;
        --character;
        return false;
    }

    std::string name;
    std::size_t dot;
    bool inLetterSeries = false;
};

bool hasHeaderBehindCopierHeader(ByteView part) {
    return std::ranges::any_of(std::array{RomMapType::loRom, RomMapType::hiRom}, [part](RomMapType mapType) {
        return part.size() >= copierHeaderSize + headerOffset(mapType) + RomHeader::size &&
               RomHeader(part.subspan(copierHeaderSize), mapType).hasChecksumPair();
    });
}

// Of a file that could not be read: whether there is nothing by its name, or something that is no file to read.
RomLoadFault unreadableFault(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(platform::hostPath(path), error) ? RomLoadFault::unreadable : RomLoadFault::missing;
}

// Only whole blocks count. A remainder of 512 bytes is a copier header at the part's start. Returns the part's size,
// or nothing when it cannot be read.
std::optional<std::size_t> appendPart(RomImage& image, const std::string& path) {
    const std::size_t loaded = image.blockCount * romBlockSize;
    const std::size_t room = romCapacity(romBufferClass) + romBlockSize - loaded;
    const std::optional<Bytes> file = platform::readFile(path, room + 1);
    if (!file)
        return std::nullopt;

    image.tooLarge |= file->size() > room;
    ByteView part = ByteView(*file).first(std::min(file->size(), room));
    const std::size_t blocks = part.size() / romBlockSize;
    const bool headerBySize = part.size() % romBlockSize == copierHeaderSize;
    image.copierHeaderFound |= headerBySize;
    if (headerBySize || (!image.split && hasHeaderBehindCopierHeader(part)))
        part = part.subspan(copierHeaderSize);

    image.data.resize(loaded + blocks * romBlockSize, absentRom);
    std::copy_n(part.begin(), std::min(part.size(), blocks * romBlockSize), image.data.begin() + loaded);
    image.blockCount += blocks;
    return file->size();
}

std::variant<RomImage, RomLoadError> readParts(PartNames& parts) {
    RomImage image;
    const std::string first = parts.current();
    std::size_t bytes = 0;
    for (;;) {
        const std::optional<std::size_t> size = appendPart(image, parts.current());
        if (!size)
            return RomLoadError{unreadableFault(parts.current()), parts.current()};
        bytes += *size;
        if (!parts.advance())
            break;
        image.split = true;
    }
    if (image.blockCount == 0)
        return RomLoadError{bytes == 0 ? RomLoadFault::empty : RomLoadFault::tooSmall, first};
    return image;
}

// Applies the patch named after this ROM, unless the image has had one.
void tryPatch(RomImage& image, std::string_view romPath) {
    if (image.patch != IpsResult::notAPatch)
        return;
    if (const auto patch = platform::readFile(platform::replaceExtension(romPath, ".IPS"), largestPatch)) {
        image.data.resize(romBufferSize, absentRom);
        image.patch = applyIpsPatch(*patch, ByteSpan(image.data).first(romCapacity(romBufferClass)),
                                    image.copierHeaderFound ? copierHeaderSize : 0);
    }
}

} // namespace

std::variant<RomImage, RomLoadError> readRomImage(const std::string& path, const RomFolders& folders) {
    std::optional<UnpackedArchive> archive;
    if (equalsIgnoringCase(platform::extensionOf(path).substr(0, 4), ".zip")) {
        if (!platform::fileExists(path))
            return RomLoadError{unreadableFault(path), path};
        archive.emplace(path, folders.temporary);
        if (archive->romPath().empty()) {
            const std::optional<Bytes> start = platform::readFile(path, 1);
            const RomLoadFault fault = !start               ? RomLoadFault::unreadable
                                       : start->empty()     ? RomLoadFault::empty
                                       : archive->damaged() ? RomLoadFault::damagedArchive
                                                            : RomLoadFault::noRomInArchive;
            return RomLoadError{fault, path};
        }
    }

    PartNames parts(archive ? archive->romPath() : path);
    auto result = readParts(parts);
    RomImage* image = std::get_if<RomImage>(&result);
    if (!image) {
        // What was unpacked is out of the user's sight: the archive is at fault.
        if (archive)
            std::get<RomLoadError>(result).path = path;
        return result;
    }
    if (archive)
        tryPatch(*image, parts.current());
    // Under the name that was given, or that of the file which was read last.
    for (const std::string& name : {path, parts.current()}) {
        if (folders.patches)
            tryPatch(*image, platform::joinPath(*folders.patches, platform::baseName(name)));
        tryPatch(*image, platform::joinPath(platform::folderOf(path), platform::baseName(name)));
    }
    return result;
}

} // namespace tavro
