// The lobby, where the two users chat, share out the players and choose a game.
//
// It has no master. It goes in rounds: each side sends one command, and when the other's arrives both take effect, on
// both machines, and the next round begins. Two commands that contradict each other are both dropped.
#pragma once

#include "gui/roms/recent_roms.h"
#include "link/agreement.h"

namespace tavro::link {

enum class LobbyCommand : u8 {
    idle = 0x01,
    chat = 0x02,          // and the text
    togglePlayer1 = 0x03, // to 0x07 for player 5
    offerRom = 0x0A,      // and the file's name
    acceptRom = 0x0B,
    romBusy = 0x0C,
    romMissing = 0x0D,
    latency = 0x14, // and the value
    leaveForGame = 0x1E,
    noSaveData = 0x28,
    sendersSaveData = 0x29,
    receiversSaveData = 0x2A,
};

[[nodiscard]] constexpr LobbyCommand togglePlayer(std::size_t slot) {
    return static_cast<LobbyCommand>(static_cast<u8>(LobbyCommand::togglePlayer1) + slot);
}

// What our user wants. It goes out with the next round; the last choice wins.
struct LobbyWishes {
    LobbyCommand lobbyCommandToSend = LobbyCommand::idle;
    std::string lobbyChatText;
    u8 linkLatencyProposed = 0;
    gui::RomLocation romToOffer;
    bool linkWindowReopenRequest = false; // a ROM was offered, and the answer will show there
};

inline LobbyWishes wishes;

// After the handshake. The GUI has no game to go back to until the lobby has started one.
void openLobby();

// Sends the first command, also after each stay in the game.
void beginRounds();

// Finishes the round if the peer's command has come. That may start a game, or go back to it.
void pollLobby();

// Our chat line is on its way, and must not change before it is printed.
[[nodiscard]] bool chatInFlight();

// Ends the rounds, so that both machines leave with the same agreement, and waits until the peer is leaving too.
void leaveLobbyForGame();

} // namespace tavro::link
