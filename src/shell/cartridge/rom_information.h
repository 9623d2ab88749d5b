// The screen that describes the cartridge named on the command line.
#pragma once

#include "shell/cartridge/detection.h"

namespace tavro {

// Shows it on the console and, unless that is switched off, waits for a key. Escape ends the program, and so
// does a layout that could not be detected.
void showRomInformation(const Detection& detection);

} // namespace tavro
