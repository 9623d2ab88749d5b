// The files of the two lists of key combinations: DATA.CMB for all games, and a .CMB beside each game's battery file.
#pragma once

#include <string>

namespace tavro {

// A missing file is an empty list. An empty list replaces an existing file, but creates none.
void loadGlobalComboFile(const std::string& path);
void saveGlobalComboFile(const std::string& path);

// Named after `sramFileName`, with the save directory current.
void loadRomComboFile();
void saveRomComboFile();

} // namespace tavro
