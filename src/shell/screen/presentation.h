// Shows the finished picture: the blitter of the current screen mode, and the page flipping around it.
#pragma once

namespace tavro {

// The game's picture, with its overlays already drawn. A skipped frame shows nothing.
void presentFrame();

// The GUI's picture, already widened in 16-bit modes: on the first page, without the 16-bit filters.
void presentGuiFrame();

// In screen mode 3, where the deferred renderer's colours exist only on the screen, copies them back into the
// frame buffer as a 16-bit picture. Does nothing in other modes.
void readScreenIntoFrame16();

} // namespace tavro
