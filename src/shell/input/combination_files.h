// The files of the two lists of key combinations: DATA.CMB for all games, and a .CMB beside each game's battery file.
#pragma once

#include <string>

namespace tavro {

// A missing file is an empty list. An empty list replaces an existing file, but creates none. A file that is
// there but could not be read is left alone until the next load. The writers return false when they could not
// write.
void loadGlobalComboFile(const std::string& path);
bool saveGlobalComboFile(const std::string& path);

// Nothing is written before a game has run.
void loadRomComboFile();
bool saveRomComboFile();

} // namespace tavro
