// Starting a game from the GUI.
#pragma once

#include "gui/roms/recent_roms.h"

namespace tavro::gui {

// Where the file chooser stands. It is the game directory at GUI entry, and becomes it when the game goes on.
inline std::string chooserDirectory = "/";

// Loads the ROM, unless an extension takes it over.
void offerOrLoadRom(const RomLocation& rom);

// On success the GUI leaves for the new game. On failure nothing has changed but for a message.
bool loadRomFromGui(const RomLocation& rom);

void openRecentRom(int index);

} // namespace tavro::gui
