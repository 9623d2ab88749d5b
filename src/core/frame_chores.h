// Everything that the machine needs from the program around it. The defaults do nothing, so that the machine also
// runs on its own.
#pragma once

#include "base/types.h"

namespace tavro {

// What this machine's player asks of a link game in a frame.
struct LinkRequest {
    bool quit = false;  // back to the lobby
    bool reset = false; // the reset key, once for each press
};

// What both linked machines do at the end of the frame's exchange.
enum class LinkOutcome : u8 {
    play,
    reset, // reset the game and play on
    stop,  // for the lobby, or because the link has failed
};

class FrameChores {
public:
    virtual ~FrameChores() = default;

    // At a reset, once the defaults of `quirks` and `cyclesPerLineTable` are in place.
    virtual void applyPerGameSettings() {}

    // At the start of a frame.
    virtual void saveSramAndGameCombos() {}

    // At the end of every line while `pageFlipPending` is set.
    virtual void pollPageFlip() {}
    bool pageFlipPending = false;

    // At the start of vertical blank, in this order.
    virtual void haltRomForLowMemory() {} // if `romTooLarge`
    [[nodiscard]] virtual bool chatLineBeingTyped() { return false; }
    virtual void readControllers() {}
    // Called in every frame, linked or not.
    [[nodiscard]] virtual LinkOutcome exchangeLinkFrame(LinkRequest /*request*/) { return LinkOutcome::play; }
    virtual void recordOrPlayMovieFrame() {} // while a movie is active
    virtual void applyCheatsAtVblank() {}
    virtual void runFrameOsdHook() {} // draws the overlays and presents the frame
};

inline FrameChores noFrameChores;
inline FrameChores* frameChores = &noFrameChores;

} // namespace tavro
