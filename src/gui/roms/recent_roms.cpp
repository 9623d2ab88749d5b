/*
 * Keeps the list as three parallel arrays in guiSettings, where one index stands for the same ROM
 * in the menu names, file names and paths. Adding turns the last row round to the front and
 * overwrites it; taking a row turns that row to the front, so row 0 is the newest. What is stored
 * is a short file name and a path with backslashes, which takeRecentRom() resolves back to host
 * names.
 */
#include "gui/roms/recent_roms.h"

#include "platform/files.h"

#include <algorithm>

namespace tavro::gui {

namespace {

constexpr u8 driveC = 2;
constexpr std::size_t nameLength = sizeof(RecentRomName) - 1;

template <std::size_t size>
std::string_view textIn(const std::array<char, size>& field) {
    return {field.begin(), std::ranges::find(field, '\0')};
}

// The terminator is left out when the text fills the field.
template <std::size_t size>
void store(std::array<char, size>& field, std::string_view text) {
    field = {};
    text.copy(field.data(), size);
}

bool isEmpty(int index) { return guiSettings.recentRomFileNames[index] == blankRecentRomNames[index]; }

// Rows before the index move down by one and later rows stay: with index 3, rows 0 1 2 3 become 3
// 0 1 2. The three arrays must turn together, or names and paths would no longer match.
void moveToFront(int index) {
    const auto rotate = [index](auto& list) {
        std::rotate(list.begin(), list.begin() + index, list.begin() + index + 1);
    };
    rotate(guiSettings.recentRomNames);
    rotate(guiSettings.recentRomFileNames);
    rotate(guiSettings.recentRomPaths);
}

} // namespace

void addRecentRom(const std::string& directory, const ChooserEntry& entry) {
    // Drops the leading slash, which takeRecentRom() puts back: "/home/ada" is kept as "home\ada".
    // The directory must not be empty, as substr(1) would then throw.
    std::string path = directory.substr(1);
    std::ranges::replace(path, '/', '\\');
    const std::string fileName = platform::shortName(entry.name, nameLength);
    if (guiSettings.recentListFrozen || path.size() >= sizeof(StoredDirectory::path))
        return;
    for (int i = 0; i < recentRomCount; ++i)
        if (textIn(guiSettings.recentRomFileNames[i]) == fileName && textIn(guiSettings.recentRomPaths[i].path) == path)
            return;

    moveToFront(recentRomCount - 1);
    // A name that begins with a space would stand for an empty row.
    const std::size_t labelStart = std::min(entry.label.find_first_not_of(' '), entry.label.size());
    // For a label of nothing but spaces, the search gives npos and std::min turns it into the
    // size, so an empty name is stored instead of substr() throwing.
    store(guiSettings.recentRomNames[0], entry.label.substr(labelStart));
    store(guiSettings.recentRomFileNames[0], fileName);
    store(guiSettings.recentRomPaths[0].path, path);
    guiSettings.recentRomPaths[0].drive = driveC;
}

std::optional<RomLocation> takeRecentRom(int index) {
    if (isEmpty(index))
        return std::nullopt;
    const std::string directory =
        platform::resolvePath("/" + std::string(textIn(guiSettings.recentRomPaths[index].path)));
    const auto fileName =
        platform::resolveShortName(directory, textIn(guiSettings.recentRomFileNames[index]), nameLength);
    // Comes after both look-ups, because the index names another row once the list has turned. A
    // row whose file is gone moves as well.
    if (!guiSettings.recentListFrozen)
        moveToFront(index);
    if (!fileName)
        return std::nullopt;
    return RomLocation{directory, *fileName};
}

std::string recentRomLabel(int index) {
    const std::string name(textIn(guiSettings.recentRomNames[index]));
    if (name.starts_with(' '))
        return {};
    return name.size() > nameLength ? name.substr(0, nameLength) + "..." : name;
}

void clearRecentRoms() {
    if (guiSettings.recentListFrozen)
        return;
    guiSettings.recentRomNames = guiSettings.recentRomFileNames = blankRecentRomNames;
    guiSettings.recentRomPaths = {};
}

} // namespace tavro::gui
