// The on-screen display: what is drawn over the game's picture on its way to the screen.
#pragma once

namespace tavro {

// What the frame being presented has drawn over it, and so which palette entries it needs.
struct OverlaysDrawn {
    bool chat = false;
    bool text = false; // a message, the frame counter or the debug line
    bool clock = false;
    bool crosshair = false;

    [[nodiscard]] bool needTextColours() const { return chat || text || clock; }
    [[nodiscard]] bool needTextColoursOn(int line) const;
};

inline OverlaysDrawn overlaysDrawn;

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
