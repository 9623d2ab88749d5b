// Putting the same game, in the same state, into both machines.
#pragma once

#include "gui/roms/recent_roms.h"

namespace tavro::link {

// The name under which a ROM is offered: a long one goes in its short form.
[[nodiscard]] std::string linkRomName(const gui::RomLocation& rom);

// The file that the peer means by `name`. It can only be one of the directory where the file chooser stands.
[[nodiscard]] std::optional<gui::RomLocation> checkPeerRomFile(const std::string& name);

// Loads the ROM, shares the save data as agreed, and has the GUI leave for the game.
void loadLinkGame(const gui::RomLocation& rom);

} // namespace tavro::link
