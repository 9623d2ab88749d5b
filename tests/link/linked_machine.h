// A machine in the lobby, inside the test's own process, whose peer is the test. We are player 1 and the peer player 2.
#pragma once

#include "gui/extension.h"
#include "gui/roms/rom_loading.h"
#include "gui/session.h"
#include "link/lines.h"
#include "link/link_play.h"
#include "link/lobby.h"
#include "link/terminal.h"
#include "shell/loaded_machine.h"
#include "support/link_peer.h"

namespace tavro::test {

using link::agreement;
using link::LobbyCommand;
using link::Side;
using link::wishes;
using Records = std::vector<Bytes>;

class LinkedMachine : public LoadedMachine {
protected:
    LinkedMachine() {
        link::installLinkPlay();
        gui::chooserDirectory = path();
        connect();
    }

    void connect() {
        link::linkTransport = &peer;
        peer.unread.clear();
        agreement = {.playerSlotOwners = {Side::local, Side::peer}};
        gui::guiExitRequest = gui::ExitRequest::stay;
        link::openLobby();
        EXPECT_EQ(peer.takeRecords().back(), Bytes{0x01});
    }

    static gui::Extension& linkPlay() { return *gui::extensions.front(); }

    // The peer's side of a round. Returns what we send then.
    Records peerSays(const Bytes& command) {
        peer.feed(command);
        linkPlay().guiFrame();
        return peer.takeRecords();
    }

    // Lets a round go by, so that our next command is on its way.
    Bytes send(LobbyCommand command) {
        wishes.lobbyCommandToSend = command;
        return peerSays({0x01}).at(0);
    }

    Bytes offer(const std::string& name) {
        gui::offerOrLoadRom({path(), name});
        return peerSays({0x01}).at(0);
    }

    static Bytes withText(u8 command, std::string_view text) { return Bytes{command} + bytes(text) + Bytes{0}; }

    static bool terminalShows(std::string_view line) {
        return std::ranges::count(link::linkTerminal.lines(), line) != 0;
    }

    static bool leavingForGame() { return gui::guiExitRequest == gui::ExitRequest::returnToGame; }

    LinkPeer peer;
};

} // namespace tavro::test
