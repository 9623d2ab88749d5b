// What the file chooser shows of a directory: its ROM files, and its sub-directories followed by the drives.
#pragma once

#include "base/types.h"
#include "settings/gui_settings.h"

#include <optional>
#include <string>
#include <vector>

namespace tavro::gui {

struct ChooserEntry {
    std::string name;  // the true name; empty for a drive
    std::string label; // in the font's characters, and not yet cut to the list's width
};

struct DirectoryListing {
    std::vector<ChooserEntry> files;
    std::vector<ChooserEntry> directories;
};

// Both lists are sorted by label. A directory that cannot be read has only "." and "..", and the drives.
[[nodiscard]] DirectoryListing listRoms(const std::string& directory, FileListNameMode mode, bool allExtensions);

// The title in the header of the image that `start` begins, LoROM or HiROM, with or without a copier header.
// Nothing when the title is blank.
[[nodiscard]] std::optional<std::string> headerTitle(ByteView start);

// "C:\HOME\ADA", cut after 35 characters.
[[nodiscard]] std::string pathText(const std::string& directory);

} // namespace tavro::gui
