// The canvas on the screen: the GUI's palette, the dimmed picture of the game that every frame starts from, the
// mouse pointer that ends it, and the way through the frame buffer to the current mode's blitter.
#pragma once

#include "gui/canvas/geometry.h"

namespace tavro::gui {

// Turns the game's last picture into the background, blanks the screen and sets the palette.
void enterGuiVideo();
// Blanks the screen and the frame buffer, and gives the game its palette back.
void leaveGuiVideo();

// After a change of the screen mode or of the background's tint.
void setGuiPalette();

void restoreGuiBackground();
void drawMousePointer(Point at);
void presentCanvas();

} // namespace tavro::gui
