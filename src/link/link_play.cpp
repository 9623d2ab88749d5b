/*
 * Hooks link play into the GUI. On entering the GUI with a link up, both machines exchange markers
 * and start the lobby's rounds; each GUI frame then polls the lobby, or steps the terminal while a
 * connection is being made. Going back to a game ends the rounds before the frame exchange begins.
 * The steps report trouble by throwing, and run inside `guarded`.
 */
#include "link/link_play.h"

#include "gui/extension.h"
#include "gui/menus.h"
#include "gui/session.h"
#include "link/connection.h"
#include "link/frame_exchange.h"
#include "link/ipx_transport.h"
#include "link/link_window.h"
#include "link/lobby.h"
#include "link/serial.h"
#include "link/terminal.h"
#include "shell/screen/chat_line.h"

#include <utility>

namespace tavro::link {

namespace {

// The records that were still on their way when the game stopped are dropped up to these.
constexpr u8 leftGameMarker = 0xFE;
constexpr u8 inLobbyMarker = 0xFD;
constexpr platform::Duration resynchronisationTime = std::chrono::milliseconds(3516); // 128 ticks of the GUI's timer

void keepSomethingOpen() {
    if (gui::topWindow() || gui::menus.guiOpenMenu != gui::Menu::none)
        return;
    // The exchange clears the request, so one offered ROM opens the window once.
    if (std::exchange(wishes.linkWindowReopenRequest, false))
        gui::openGuiWindow(gui::WindowId::link);
    else
        gui::openPullDown(gui::Menu::roms);
}

void linkGuiFrameStep() {
    if (session.linked()) {
        keepSomethingOpen();
        pollLobby();
    } else if (inTerminal()) {
        linkTerminalStep();
    }
}

void linkGuiEntrySync() {
    gui::openGuiWindow(gui::WindowId::link);
    // A failure left over from the game's frames surfaces here, before anything is sent.
    if (const std::optional<LinkFailure> failure = frameExchangeFailure())
        throw *failure;
    if (!linkTransport->hasCarrier())
        throw Failure::noCarrier;

    linkSendRecord(Bytes(4, leftGameMarker));
    // One deadline covers both waits, so the second gets what the first has left.
    const Deadline deadline(resynchronisationTime);
    awaitMarker(leftGameMarker, deadline);
    linkSendRecord({inLobbyMarker});
    awaitMarker(inLobbyMarker, deadline);
    beginRounds();
}

void linkGameStartSync() {
    leaveLobbyForGame();
    beginFrameExchange();
}

class LinkPlay final : public gui::Extension, public ChatListener {
    void guiEntered() override {
        if (session.linked())
            guarded(linkGuiEntrySync);
    }

    void guiFrame() override { guarded(linkGuiFrameStep); }

    // The line is printed from the edit field when the round ends; keys typed meanwhile would show
    // here but not at the peer.
    bool holdsKeyboard() override { return chatInFlight(); }

    bool offerRom(const gui::RomLocation& rom) override {
        if (!session.linked())
            return false;
        wishes.romToOffer = rom;
        wishes.lobbyCommandToSend = LobbyCommand::offerRom;
        wishes.linkWindowReopenRequest = true;
        return true;
    }

    // A lobby that has only just opened overrules a return to the game that was asked for in the same frame.
    bool readyForGame() override { return !session.linked() || (gui::gameLoaded() && guarded(linkGameStartSync)); }

    void echoToTerminal(std::string_view text) override { linkTerminal.print(text); }
};

} // namespace

void installLinkPlay() {
    // Static, because the extension list and `chatListener` keep its address.
    static LinkPlay linkPlay;
    gui::extensions.push_back(&linkPlay);
    chatListener = &linkPlay;
    gui::registerWindow(gui::WindowId::link, linkWindow());
}

void closeLinks() {
    serialClose();
    closeIpxLink();
}

} // namespace tavro::link
