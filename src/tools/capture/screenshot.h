// Screenshots, in the current directory: PCX files of a 256-colour picture and BMP files of a 16-bit one.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

// Red, green and blue of each of the DAC's entries, 0 to 63.
using DacPalette = std::array<u8, 3 * 256>;

// Writes the frame buffer's picture to the first free name of IMAGE, IMAGE2 ... IMAGE999. With Backspace held in a
// 16-bit 640x480 mode it takes the screen instead, filters and all. Only a failure shows a message.
void saveScreenshot(const DacPalette& colours);

} // namespace tavro
