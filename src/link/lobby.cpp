#include "link/lobby.h"

#include "gui/canvas/font_text.h"
#include "gui/session.h"
#include "link/game_start.h"
#include "link/terminal.h"
#include "link/transport.h"
#include "shell/hooks.h"

#include <utility>

namespace tavro::link {

namespace {

using enum LobbyCommand;

constexpr u8 gameStartMarker = 0xE6;

// A command with what it carries.
struct Move {
    LobbyCommand command = idle;
    std::string text = {};
    u8 latency = 0;
    std::optional<gui::RomLocation> rom = {}; // ours: the one that we offer or accept
};

struct Round {
    Move lobbyCommandSent;
    Deadline deadline{Patience::record};
};

std::optional<Round> openRound;                // from our command until the peer's
std::optional<gui::RomLocation> standingOffer; // ours, of an earlier round, until the peer answers it
std::optional<gui::RomLocation> acceptedRom;   // the peer's, until our answer goes out

std::optional<std::size_t> slotOf(LobbyCommand command) {
    const std::size_t slot = static_cast<u8>(command) - static_cast<u8>(togglePlayer1);
    return slot < joypadCount ? std::optional(slot) : std::nullopt;
}

std::optional<Side> saveDataSourceOf(LobbyCommand command, Side sender) {
    switch (command) {
    case noSaveData: return Side::nobody;
    case sendersSaveData: return sender;
    case receiversSaveData: return sender == Side::local ? Side::peer : Side::local;
    default: return std::nullopt;
    }
}

// The wire

void send(const Move& move) {
    Bytes record{static_cast<u8>(move.command)};
    if (move.command == chat || move.command == offerRom)
        appendText(record, move.text);
    else if (move.command == latency)
        record.push_back(move.latency);
    linkSendRecord(record);
}

Move receive(u8 firstByte) {
    Move move{firstByte == 0 ? idle : static_cast<LobbyCommand>(firstByte)};
    if (move.command == chat || move.command == offerRom)
        move.text = awaitText();
    else if (move.command == latency)
        move.latency = awaitByte();
    return move;
}

void beginRound() {
    Move move{std::exchange(wishes.lobbyCommandToSend, idle)};
    if (move.command == chat)
        move = {wishes.lobbyChatText.empty() ? idle : chat, wishes.lobbyChatText};
    else if (move.command == latency)
        move.latency = wishes.linkLatencyProposed;
    else if (move.command == offerRom)
        move = {.command = offerRom, .text = linkRomName(wishes.romToOffer), .rom = wishes.romToOffer};
    else if (move.command == acceptRom)
        move.rom = std::exchange(acceptedRom, std::nullopt);
    openRound = Round{move};
    send(move);
}

// The rules

bool clash(const Move& ours, const Move& theirs) {
    const std::optional<Side> ourSource = saveDataSourceOf(ours.command, Side::local);
    const std::optional<Side> theirSource = saveDataSourceOf(theirs.command, Side::peer);
    if (ourSource && theirSource)
        return ourSource != theirSource;
    return ours.command == theirs.command && (ours.command == latency || slotOf(ours.command));
}

// False for a command that is not about the players or the save data.
bool applyChoice(LobbyCommand command, Side sender) {
    if (const std::optional<std::size_t> slot = slotOf(command)) {
        Side& owner = agreement.playerSlotOwners[*slot];
        if (owner == sender || owner == Side::nobody)
            owner = owner == sender ? Side::nobody : sender;
        return true;
    }
    const std::optional<Side> source = saveDataSourceOf(command, sender);
    agreement.saveDataSource = source.value_or(agreement.saveDataSource);
    return source.has_value();
}

LobbyCommand answerOffer(const std::string& name, LobbyCommand ours) {
    linkTerminal.print("LOADING " + gui::fontText(name) + "\r\n");
    if (ours == offerRom || ours == acceptRom) {
        linkTerminal.print("UNABLE TO LOAD!\r\n");
        return romBusy;
    }
    acceptedRom = checkPeerRomFile(name);
    if (!acceptedRom)
        linkTerminal.print("FILE NOT FOUND!\r\n");
    return acceptedRom ? acceptRom : romMissing;
}

void offerRefused(std::string_view why) {
    linkTerminal.print(why);
    standingOffer.reset();
}

void applyTheirs(const Move& theirs, LobbyCommand ours) {
    switch (theirs.command) {
    case idle:
    case acceptRom: return;
    case chat: return printPeerChat(theirs.text);
    case offerRom: wishes.lobbyCommandToSend = answerOffer(theirs.text, ours); return;
    case romBusy: return offerRefused("UNABLE TO LOAD!\r\n");
    case romMissing: return offerRefused("FILE NOT FOUND AT REMOTE!\r\n");
    case latency:
        if (theirs.latency < shortestLatency || theirs.latency > longestLatency)
            throw Failure::badData;
        agreement.linkLatency = wishes.linkLatencyProposed = theirs.latency;
        return;
    default:
        if (!applyChoice(theirs.command, Side::peer))
            throw Failure::badData;
    }
}

void applyOurs(const Move& ours) {
    switch (ours.command) {
    case chat: return linkTerminal.print("L>" + std::exchange(wishes.lobbyChatText, "") + "\r\n");
    case offerRom: standingOffer = ours.rom; return;
    case latency: agreement.linkLatency = ours.latency; return;
    default: applyChoice(ours.command, Side::local);
    }
}

// The game that this round starts, if any.
std::optional<gui::RomLocation> romToStart(const Move& ours, const Move& theirs) {
    if (theirs.command != acceptRom)
        return ours.command == acceptRom ? ours.rom : std::nullopt;
    if (!standingOffer && ours.command != offerRom)
        throw Failure::badData;
    return standingOffer ? standingOffer : ours.rom;
}

// False when the lobby is left for a game. Our own command counts in the round that starts one, as it does for the
// peer; but not against the order to go back to the game, whose sender never reads it.
bool finishRound(u8 firstByte) {
    if (!saveDataSourceOf(static_cast<LobbyCommand>(firstByte), Side::peer) && !linkTransport->hasCarrier())
        throw Failure::noCarrier;
    const Move ours = std::exchange(openRound, std::nullopt)->lobbyCommandSent;
    const Move theirs = receive(firstByte);

    if (theirs.command == leaveForGame) {
        if (!gui::gameLoaded())
            throw Failure::badData;
        gui::requestReturnToGame();
        return false;
    }

    const std::optional<gui::RomLocation> rom = romToStart(ours, theirs);
    if (!clash(ours, theirs)) {
        applyTheirs(theirs, ours.command);
        applyOurs(ours);
    } else if (ours.command == latency) {
        wishes.linkLatencyProposed = agreement.linkLatency;
    }
    if (rom)
        loadLinkGame(*rom);
    return !rom;
}

void linkLobbyExchange(u8 firstByte) {
    if (finishRound(firstByte))
        beginRound();
}

} // namespace

void openLobby() {
    shellHooks->stopMovie();
    linkTerminal = LinkTerminal(1);
    session.linkState = LinkState::linked;
    session.enterGuiFlag = true;
    wishes = {};
    beginRounds();
}

void beginRounds() {
    wishes.lobbyCommandToSend = idle;
    wishes.linkLatencyProposed = agreement.linkLatency;
    standingOffer.reset();
    beginRound();
}

// The peer may keep an ordinary round waiting as long as it likes, but not one that holds our keyboard.
void pollLobby() {
    if (!openRound)
        return;
    if (const std::optional<u8> byte = linkReceiveByte())
        linkLobbyExchange(*byte);
    else if (chatInFlight() && openRound->deadline.passed())
        throw Failure::timeOut;
}

bool chatInFlight() { return session.linked() && openRound && openRound->lobbyCommandSent.command == chat; }

void leaveLobbyForGame() {
    if (openRound)
        finishRound(awaitByte(Patience::record));
    linkSendRecord({static_cast<u8>(leaveForGame), gameStartMarker});

    // The peer may have begun one more round. A name or a chat line in it could hold the marker's byte.
    const Deadline deadline(Patience::record);
    if (const u8 byte = awaitByte(Patience::record); byte != gameStartMarker) {
        receive(byte);
        awaitMarker(gameStartMarker, deadline);
    }
}

} // namespace tavro::link
