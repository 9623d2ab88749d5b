// The ten ROMs loaded last, newest first. They are kept in the GUI settings, and do not change while frozen.
#pragma once

#include "gui/roms/rom_list.h"

#include <optional>
#include <string>

namespace tavro::gui {

struct RomLocation {
    std::string directory; // an absolute host path
    std::string fileName;
};

// A ROM that is in the list already stays where it is. One whose directory is too long to be stored is left out.
void addRecentRom(const std::string& directory, const ChooserEntry& entry);

// Moves an entry to the front and says where its ROM is. Nothing for an empty entry, or a file that is gone.
[[nodiscard]] std::optional<RomLocation> takeRecentRom(int index);

// The name as the menu shows it; empty for an empty entry.
[[nodiscard]] std::string recentRomLabel(int index);

void clearRecentRoms();

} // namespace tavro::gui
