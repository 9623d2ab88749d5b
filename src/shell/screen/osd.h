// The on-screen display: what is drawn over the game's picture on its way to the screen.
#pragma once

namespace tavro {

// Once a frame, at vertical blank: presents the frame, then opens the save-slot picker if its key is down.
void runFrameOsdHook();

// Draws the chat lines, message, frame counter, clock and crosshair into the picture and presents it.
void presentFrameWithOverlays();

// While one of these lives, the frame buffer holds the last picture as it was shown, whichever renderer drew it, so
// that a menu can be drawn over it and presented again and again. The palette entries it borrows are left alone.
class FrozenPicture {
public:
    FrozenPicture();
    ~FrozenPicture();
    FrozenPicture(const FrozenPicture&) = delete;
    FrozenPicture& operator=(const FrozenPicture&) = delete;

private:
    bool deferredRendererWasEnabled;
};

} // namespace tavro
