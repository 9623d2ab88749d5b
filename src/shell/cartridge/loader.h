// Putting a cartridge into the machine.
#pragma once

#include <string>

namespace tavro {

// Loads the ROM, split image or archive `name` of `directory` (an absolute host path) in place of the running
// game. On success the directory is the game directory (and the save directory, unless the configuration names one),
// a running movie is stopped, the battery file and key combinations are read, and the machine is reset.
// On failure nothing has changed.
[[nodiscard]] bool loadCartridge(const std::string& directory, const std::string& name);

// Loads the ROM named on the command line and shows the information screen. Ends the program when it cannot.
void loadRomFromCommandLine(const std::string& name);

// The console's reset button: stops a running movie and starts the cartridge again.
void resetEmulatedMachine();

} // namespace tavro
