/*
 * Takes a link from a closed line to an open lobby, one step per call of `linkTerminalStep`.
 * `startConnection` resets the shared `connection` state and opens the modem or IPX, which sets
 * the first step; steps then name their successor through `goTo`, with a pause in timer ticks. The
 * modem's and the network's steps meet in `lineIsUp`, and from there the handshake is sent, read
 * and turned into player slots. `hangUpLink` and `failLink` end the link from outside the steps.
 */
#include "link/connection.h"

#include "base/text.h"
#include "gui/input/interrupts.h"
#include "gui/session.h"
#include "link/handshake.h"
#include "link/ipx_transport.h"
#include "link/lobby.h"
#include "link/serial.h"
#include "link/terminal.h"
#include "settings/gui_settings.h"

#include <utility>

namespace tavro::link {

namespace {

// In ticks of the GUI's timer.
constexpr u32 second = 36;
constexpr u32 halfSecond = second / 2;

// A modem starts at `wakeModem` and IPX at `pair`; both go on from `sendHandshake`. Nothing but a
// new `startConnection` leads out of `stopped`.
enum class Step {
    wakeModem,
    sendInitString,
    awaitReply,
    awaitOk,
    call,
    awaitRing,
    awaitCarrier,
    pair,
    sendHandshake,
    readHandshake,
    stopped,
};

// Anything at all, then CR, 'O' and 'K', with whatever in between.
class ModemReply {
public:
    // A character that does not fit is skipped and loses nothing already matched. For "ATZ", CR,
    // CR, LF, "OK" the count goes to 1 at 'A', 2 at the first CR, 3 at 'O' and 4 at 'K'.
    void take(char character) {
        if (!isOk() && (!begun() || character == pattern[matched]))
            ++matched;
    }

    [[nodiscard]] bool begun() const { return matched != 0; }
    [[nodiscard]] bool isOk() const { return matched == pattern.size(); }

private:
    // The '?' holds the place of the first character, which is taken without a comparison.
    static constexpr std::string_view pattern = "?\rOK";
    std::size_t matched = 0;
};

struct Connection {
    Step linkConnectStep = Step::stopped;
    bool linkConnected = false; // the bytes that arrive are the peer's, no longer the modem's
    bool secondInitString = false;
    ModemReply modemReplyState;
    HandshakeReader handshake{true};
} connection;

// Without a countdown the step runs at the next call; any time left from the step before is
// cleared.
void goTo(Step step, u32 countdown = 0) {
    connection.linkConnectStep = step;
    gui::timers.linkCountdown = countdown;
}

bool countdownOver() { return gui::timers.linkCountdown == 0; }

void stopWith(std::string_view complaint) {
    linkTerminal.print(complaint);
    goTo(Step::stopped);
}

// The pause lets the other side get as far.
void lineIsUp(const std::string& news) {
    linkTerminal.print(news);
    connection.linkConnected = true;
    goTo(Step::sendHandshake, 2 * second);
}

// The modem

void openModem() {
    constexpr std::string_view portNames[] = {"USING 8250 UART\r\n", "USING 16550A UART\r\n",
                                              "USING FOSSIL DRIVER\r\n"};
    linkTransport = &serialTransport();
    const bool opened = serialOpen();
    linkTerminal.print("TAVRO MODEM TERMINAL\r\n");
    linkTerminal.print(portNames[static_cast<int>(serialPortType)]);
    linkTerminal.print("\r\nINITIALIZING MODEM :\r\n\r\n");
    if (opened)
        goTo(Step::wakeModem, second);
    else
        stopWith("CANNOT INIT DRIVER!\r\n");
}

void sendCommand(const std::string& command) { modemSendString(command + '\r'); }

void wakeModem() {
    modemSendString("\r\r");
    if (session.linkState == LinkState::manualTerminal)
        goTo(Step::awaitCarrier);
    else
        goTo(Step::sendInitString, halfSecond);
}

void sendInitString() {
    serialFlushReceive();
    sendCommand((connection.secondInitString ? guiSettings.modemInitString2 : guiSettings.modemInitString1).data());
    goTo(Step::awaitReply, 5 * second);
}

void awaitReply() {
    if (countdownOver())
        stopWith("MODEM RESPONSE TIMEOUT\r\n");
    else if (connection.modemReplyState.begun())
        connection.linkConnectStep = Step::awaitOk; // within the same five seconds
}

// Running out of time is no failure here: a modem that has answered anything at all is taken to be
// there, and the dialogue goes on without its OK.
void awaitOk() {
    if (!countdownOver() && !connection.modemReplyState.isOk())
        return;
    // `exchange` hands back the old flag: false the first time, so a second string that is not
    // empty gets its turn; true the next time, so the step leads to `call`.
    const bool another = !std::exchange(connection.secondInitString, true) && guiSettings.modemInitString2[0] != 0;
    connection.modemReplyState = {};
    goTo(another ? Step::sendInitString : Step::call, halfSecond);
}

void call() {
    if (session.linkState == LinkState::dialTerminal) {
        sendCommand(guiSettings.modemDialPrefix.data() + modemPhoneNumber);
        goTo(Step::awaitCarrier);
    } else {
        linkTerminal.print("WAITING FOR RING...\r\n");
        goTo(Step::awaitRing);
    }
}

void awaitCarrier() {
    if (serialCarrierDetect())
        lineIsUp("CARRIER DETECTED\r\n");
}

void awaitRing() {
    if (!serialRingIndicator())
        return;
    sendCommand("ATA");
    goTo(Step::awaitCarrier);
    // Looks for the carrier in this same step. It must follow `goTo`, which would otherwise
    // overwrite the step that `lineIsUp` sets.
    awaitCarrier();
}

void showModemAnswer() {
    if (const std::optional<u8> byte = serialReceiveByte()) {
        connection.modemReplyState.take(static_cast<char>(*byte));
        linkTerminal.put(static_cast<char>(*byte));
    }
}

// The network

void openNetwork() {
    serialClose(); // its interrupt would fill the same ring
    linkTransport = &ipxTransport();
    // `openIpxLink` chooses `localLinkId`, so it has to run before the identity is printed.
    const bool opened = openIpxLink();
    linkTerminal.print("TAVRO IPX TERMINAL\r\n\r\nLOCAL ID  : " + hexToText(localLinkId, 4));
    if (!opened)
        return stopWith("\r\n\r\nUNABLE TO INIT IPX!\r\n");
    linkTerminal.print("\r\n\r\nIPX INITIALIZED.\r\n\r\nWAITING FOR REMOTE\r\n");
    goTo(Step::pair, second);
}

void pair() {
    if (pollIpxHandshake())
        lineIsUp("CONNECTION ESTABLISHED\r\nREMOTE ID : " + hexToText(peerLinkId, 4) + "\r\n");
    else
        goTo(Step::pair, second);
}

// Both

// The sound switch is the one that the next game will be loaded with: a change made in this very GUI counts.
void sendHandshake() {
    // The other fields go back to their defaults: no slot owners, no source of save data, a
    // latency of 2.
    agreement = {.soundEnabled = !guiSettings.soundDisabledOption};
    connection.handshake = HandshakeReader(agreement.soundEnabled);
    linkSendRecord(makeLinkHandshake(agreement.soundEnabled, session.linkState));
    goTo(Step::readHandshake);
}

void readHandshake() {
    const std::optional<u8> byte = linkReceiveByte();
    if (const std::optional<LinkState> peerLinkMode = byte ? connection.handshake.take(*byte) : std::nullopt) {
        agreement.playerSlotOwners = firstSlotOwners(session.linkState, *peerLinkMode, localLinkId, peerLinkId);
        openLobby();
    }
}

// Only the two steps that wait for the modem's answer run while the countdown does.
void takeStep(Step step) {
    // For those two the countdown is a time limit, 5 * 36 = 180 ticks, and for the others a pause
    // before they run.
    if (!countdownOver() && step != Step::awaitReply && step != Step::awaitOk)
        return;
    switch (step) {
    case Step::wakeModem: return wakeModem();
    case Step::sendInitString: return sendInitString();
    case Step::awaitReply: return awaitReply();
    case Step::awaitOk: return awaitOk();
    case Step::call: return call();
    case Step::awaitRing: return awaitRing();
    case Step::awaitCarrier: return awaitCarrier();
    case Step::pair: return pair();
    case Step::sendHandshake: return sendHandshake();
    case Step::readHandshake: return readHandshake();
    case Step::stopped: return;
    }
}

} // namespace

void startConnection(LinkState terminal) {
    session.linkState = terminal;
    // Both resets come before the opening, which sets the first step and prints to the terminal.
    connection = {};
    linkTerminal = LinkTerminal();
    if (terminal == LinkState::ipxTerminal)
        openNetwork();
    else
        openModem();
}

void linkTerminalStep() {
    takeStep(connection.linkConnectStep);
    if (!connection.linkConnected && linkTransport == &serialTransport())
        showModemAnswer();
}

bool userTalksToModem() {
    return session.linkState == LinkState::manualTerminal && connection.linkConnectStep == Step::awaitCarrier;
}

void hangUpLink() {
    session.linkState = linkTransport == &ipxTransport() ? LinkState::idle : LinkState::modemMenu;
    std::exchange(linkTransport, &noTransport)->hangUp();
}

void failLink(const LinkFailure& failure) {
    hangUpLink();
    // A return to the game that was already requested is called off; other exit requests stand.
    if (gui::guiExitRequest == gui::ExitRequest::returnToGame)
        gui::guiExitRequest = gui::ExitRequest::stay;
    gui::showLastingGuiMessage("LIAISON COUPEE : " + std::string(failure.reason) + '.');
}

} // namespace tavro::link
