// The scanline renderer: it draws `currentScanline` from the registers as they are at the end of that line.
#pragma once

#include "base/types.h"

namespace tavro::scanline {

// In 8 bits the picture holds colour indices, so nothing can be blended: where the game adds the sub screen, its
// layers are drawn behind those of the main screen.
void renderLine8(u8* line);

// In 16 bits it holds host colours, with colour math.
void renderLine16(u16* line);

// A game that shows its sprites on the sub screen alone has all its sub-screen layers taken off the main screen, or
// those that are on both would cover the sprites. TM stays so until the game writes it again.
void uncoverSubScreenSprites();

} // namespace tavro::scanline
