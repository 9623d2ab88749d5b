/*
 * Turns a directory into rows for the file chooser. listRoms() parts files from directories,
 * labels each file in the way the mode asks, sorts both lists and then adds the drives. Files are
 * opened only in the header title mode, where headerTitle() finds the title in the first part of
 * the image. The labels decide the order, while the true names are kept beside them for opening
 * the files.
 */
#include "gui/roms/rom_list.h"

#include "base/text.h"
#include "gui/canvas/font_text.h"
#include "platform/files.h"
#include "shell/cartridge/rom_header.h"

#include <tuple>

namespace tavro::gui {

namespace {

constexpr std::string_view romExtensions[] = {".SMC", ".SFC", ".SWC", ".FIG", ".058",
                                              ".078", ".USA", ".JAP", ".ZIP", ".1"};

constexpr std::size_t smallestRom = 0x8000;
constexpr std::size_t titleLength = 20;

// The arrow sorts it after all others.
constexpr std::string_view invalidFileLabel = "\xFF** INVALID FILE **";

bool hasExtension(std::string_view name, std::string_view extension) {
    return equalsIgnoringCase(platform::extensionOf(name), extension);
}

bool isRomName(std::string_view name) {
    return std::ranges::any_of(romExtensions,
                               [&](std::string_view extension) { return hasExtension(name, extension); });
}

// Bytes past the end are zeros.
std::string fieldAt(ByteView bytes, std::size_t offset) {
    // The offset is held to the size because substr() throws when it starts past the end; at the
    // end itself it gives an empty text, which resize() fills with zeros.
    std::string field(textOf(bytes).substr(std::min(offset, bytes.size()), titleLength));
    field.resize(titleLength);
    return field;
}

// Measures how much a field looks like a title, so that headerTitle() can choose between the two
// places where one may stand.
auto countTitleLetters(std::string_view title) {
    return std::ranges::count_if(toUpper(title), [](char c) { return c == ' ' || (c >= 'A' && c <= 'Z'); });
}

std::string plainLabel(std::string_view name) { return toUpper(fontText(name)); }

// Downloaded files often have "%20" for a space.
std::string longLabel(std::string_view name) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    // Past the end of the name there is no digit, so a "%" or "%4" at the end is copied as it is.
    const auto digitAt = [&](std::size_t i) { return i < name.size() ? digits.find(toUpper(name[i])) : digits.npos; };
    std::string decoded;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '%' && digitAt(i + 1) != digits.npos && digitAt(i + 2) != digits.npos) {
            // For "%41" the digits 4 and 1 give 4 * 16 + 1 = 65, the letter A. The loop then skips
            // both digits.
            decoded += static_cast<char>(digitAt(i + 1) * 16 + digitAt(i + 2));
            i += 2;
        } else {
            decoded += name[i];
        }
    }
    return plainLabel(decoded);
}

std::string titleLabel(const std::string& directory, const std::string& name) {
    if (hasExtension(name, ".ZIP"))
        return plainLabel(name);
    // Reads no further than the end of a HiROM title behind a copier header, the last byte that
    // headerTitle() needs.
    const auto start =
        platform::readFile(platform::joinPath(directory, name), copierHeaderSize + hiRomHeader + titleLength);
    if (!start || start->size() < smallestRom)
        return std::string(invalidFileLabel);
    return headerTitle(*start).value_or(plainLabel(name));
}

std::string fileLabel(const std::string& directory, const std::string& name, FileListNameMode mode) {
    switch (mode) {
    case FileListNameMode::headerTitles: return titleLabel(directory, name);
    case FileListNameMode::longNames: return longLabel(name);
    default: return plainLabel(name);
    }
}

void sortByLabel(std::vector<ChooserEntry>& entries) {
    std::ranges::sort(entries, {}, [](const ChooserEntry& entry) {
        // The rank comes before the label: "." first, ".." second, then labels that begin with a
        // dot, then the rest. Equal labels, which different names can share, are ordered by name.
        const int rank = entry.name == "." ? 0 : entry.name == ".." ? 1 : entry.label.starts_with('.') ? 2 : 3;
        return std::tuple<int, const std::string&, const std::string&>(rank, entry.label, entry.name);
    });
}

} // namespace

std::optional<std::string> headerTitle(ByteView start) {
    // A copier header is nearly all zeros, and a program is not.
    const std::size_t skipped = std::ranges::count(fieldAt(start, 250), '\0') > 10 ? copierHeaderSize : 0;
    // Zeros in the LoROM field become spaces and so count as title characters, while those in the
    // HiROM field do not count. A tie goes to HiROM.
    std::string low = fieldAt(start, skipped + loRomHeader);
    std::ranges::replace(low, '\0', ' ');
    const std::string high = fieldAt(start, skipped + hiRomHeader);
    const std::string& title = countTitleLetters(high) >= countTitleLetters(low) ? high : low;

    // Blank means that all characters from the second on are alike, as in twenty spaces. One
    // letter followed by spaces counts as blank too.
    if (title[0] == '\0' || title.find_first_not_of(title[1], 1) == title.npos)
        return std::nullopt;
    return toUpper(title.substr(0, title.find('\0')));
}

DirectoryListing listRoms(const std::string& directory, FileListNameMode mode, bool allExtensions) {
    DirectoryListing listing;
    if (directory != "/")
        listing.directories = {{".", "."}, {"..", ".."}};
    for (const platform::DirectoryEntry& entry : platform::listDirectory(directory)) {
        if (entry.isDirectory)
            listing.directories.push_back({entry.name, plainLabel(entry.name)});
        else if (allExtensions || isRomName(entry.name))
            listing.files.push_back({entry.name, fileLabel(directory, entry.name, mode)});
    }
    sortByLabel(listing.files);
    sortByLabel(listing.directories);
    // The drives are added after the sort, which keeps them in alphabetical order behind the
    // directories.
    for (char drive = 'A'; drive <= 'Z'; ++drive)
        listing.directories.push_back({"", {'[', drive, ':', ']'}});
    return listing;
}

std::string pathText(const std::string& directory) {
    constexpr std::size_t longest = 35;
    std::string text = "C:" + plainLabel(directory);
    std::ranges::replace(text, '/', '\\');
    // The limit includes "C:", so at most 33 characters of the directory remain, followed by the
    // dots.
    return text.size() > longest ? text.substr(0, longest) + "..." : text;
}

} // namespace tavro::gui
