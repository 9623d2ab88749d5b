// Putting a cartridge into the machine.
#pragma once

#include <string>

namespace tavro {

// Loads the ROM, split image or archive `name` of `directory` (an absolute host path) in place of the running
// game. On success the directory is the game directory (and the save directory, unless the configuration names one),
// a running movie is stopped, the battery file and key combinations are read, and the machine is reset.
// On failure nothing has changed.
[[nodiscard]] bool loadCartridge(const std::string& directory, const std::string& name);

// The two halves of the same at start-up. The first shows the information screen, and ends the program when the
// ROM cannot be loaded. The second builds the register tables and the memory map, even for an empty slot.
void loadRomFromCommandLine(const std::string& name);
void connectCartridge();

// Makes an image that did not fit stand still, with a message that says why.
void haltRomForLowMemory();

// The console's reset button: stops a running movie and starts the cartridge again.
void resetEmulatedMachine();

} // namespace tavro
