// The on-screen display: what is drawn over the game's picture on its way to the screen.
#pragma once

namespace tavro {

// Once a frame, at vertical blank: presents the frame, then opens the save-slot picker if its key is down.
void runFrameOsdHook();

// Draws the chat lines, message, frame counter, clock and crosshair into the picture and presents it.
void presentFrameWithOverlays();

} // namespace tavro
