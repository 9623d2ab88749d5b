// What the program around the machine is doing with it, as far as the run loop has to know.
#pragma once

#include "base/types.h"

namespace tavro {

enum class MovieState : u8 { idle, playing, recording };

// The link window's screen. A terminal's number also goes to the peer, in the handshake.
enum class LinkState : u8 {
    idle = 0, // the window shows the IPX notice
    modemMenu = 1,
    modemSettings = 2,
    numberEntry = 3,
    answerTerminal = 0x0A,
    dialTerminal = 0x0B,
    manualTerminal = 0x0C,
    ipxTerminal = 0x0F,
    linked = 0x14, // in the lobby, or playing
    speedError = 0xFF,
};

// The tools menu can let the game run on for a frame before it comes back.
enum class ToolsMenuRequest : u8 { none, now, nextFrame };

struct Session {
    bool enterGuiFlag = false; // no game has run yet
    MovieState movieState = MovieState::idle;
    LinkState linkState = LinkState::idle;
    bool linkGame = false; // the cartridge was loaded for two linked machines, whether or not they still are

    ToolsMenuRequest toolsMenuRequest = ToolsMenuRequest::none;
    bool toolsMenuKeyFlag = false; // the capture key ended the run
    bool toolsMenuActive = false;  // the controllers are not read

    bool guiClickLatch = false; // the click that came from the GUI is still held, and must not lead back there

    [[nodiscard]] bool movieActive() const { return movieState != MovieState::idle; }
    [[nodiscard]] bool linked() const { return linkState == LinkState::linked; }
    // A playback, or the peer's machine, must do exactly the same: nothing that depends on the host may reach the game.
    [[nodiscard]] bool mustBeRepeatable() const { return movieActive() || linked(); }
};

inline Session session;

} // namespace tavro
