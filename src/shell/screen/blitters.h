// One blitter for each screen mode: where the picture goes on the screen, and how it is enlarged.
#pragma once

namespace tavro::screen {

enum class Picture { game, gui };

void blitFrameForMode(Picture picture);

// Mode 5, which has most of the filters.
void blit640x480Colours(Picture picture);

} // namespace tavro::screen
