/*
 * Draws the link window and turns its clicks and keys into changes of shared state.
 * `session.linkState` picks the screen, and the controls are built anew from the settings, the
 * agreement and the wishes whenever they are asked for. Their actions write back to that state or
 * start and end a connection. In the lobby a click just records a wish; the display changes when
 * the round that carries it has ended.
 */
#include "link/link_window.h"

#include "link/connection.h"
#include "link/ipx_transport.h"
#include "link/lobby.h"
#include "link/serial.h"
#include "link/terminal.h"
#include "settings/config.h"
#include "settings/gui_settings.h"

namespace tavro::link {

namespace {

using namespace gui;

Action shows(LinkState screen) {
    return [screen] { session.linkState = screen; };
}

Action connects(LinkState terminal) {
    return [terminal] { startConnection(terminal); };
}

std::string twoDigits(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

// The sum is an int, so a step below zero cannot wrap: IRQ 2 less 1 gives 1, which is clamped back
// to 2.
void step(u8& number, int by, int lowest, int highest) { number = std::clamp(number + by, lowest, highest); }

// Notices

Controls notice(const std::array<const char*, 3>& lines) {
    return {Label{{5, 15}, lines[0]}, Label{{5, 25}, lines[1]}, Label{{5, 35}, lines[2]}};
}

Controls ipxNotice() {
    Controls controls = notice({"IPX EN BETA   ", "TEST  .  CA    ", "PEUT RATER     "});
    controls.push_back(PushButton{{53, 48, 87, 59}, "OK  ", connects(LinkState::ipxTerminal)});
    return controls;
}

// The modem

Controls modemMenu() {
    const auto button = [](int y, std::string text, char shortcut, Action action) {
        return PushButton{.area = {5, y, 89, y + 11}, .text = text, .action = action, .shortcut = shortcut};
    };
    return {
        button(15, "APPEL      ", 'D', shows(LinkState::numberEntry)),
        button(30, "ATTENDEZ SON.", 'W', connects(LinkState::answerTerminal)),
        button(45, "CONFIG MODEM", 'C', shows(LinkState::modemSettings)),
        button(60, "MANUEL", 'M', connects(LinkState::manualTerminal)),
    };
}

using InitString = decltype(guiSettings.modemInitString1);
// Tells by address which of the two strings takes the typing. Null until one is pressed, so at
// first neither does.
const InitString* editedInitString = nullptr;

// `copy` returns how many characters it took, at most the array's size less one, so the closing
// zero lands inside the array: "ATZ" puts it at index 3. The lambdas hold a reference, so `stored`
// must outlive the controls; both callers pass a global setting.
TextField initStringField(int y, InitString& stored) {
    return {.box = {21, y, 175, y + 8},
            .text = stored.data(),
            .limit = 24,
            .active = editedInitString == &stored,
            .edit = [&stored](const std::string& text) { stored[text.copy(stored.data(), stored.size() - 1)] = 0; },
            .press = [&stored] { editedInitString = &stored; },
            .textOffset = {3, 2}};
}

Controls modemSettings() {
    // The fourth letter of the dial prefix, the one in which ATDT and ATDP differ.
    char& dialLetter = guiSettings.modemDialPrefix[3];
    Controls controls{
        heading({5, 15}, "COMPORT :"),
        heading({5, 72}, "IRQ "),
        Label{{35, 72}, twoDigits(guiSettings.modemIrq), Ink::value},
        stepButton({55, 69}, "+", [] { step(guiSettings.modemIrq, +1, 2, 15); }),
        stepButton({66, 69}, "-", [] { step(guiSettings.modemIrq, -1, 2, 15); }),
        radioButton({9, 85}, "TON. (ATDT)", dialLetter, 'T'),
        radioButton({9, 95}, "PULS. (ATDP)", dialLetter, 'P'),
        heading({90, 15}, "VITESSE (BPS)  :"),
        heading({5, 112}, "CHIFFRE INIT.:"),
        Label{{5, 127}, "1."},
        initStringField(125, guiSettings.modemInitString1),
        Label{{5, 138}, "2."},
        initStringField(136, guiSettings.modemInitString2),
    };
    CheckBox oldDriver = checkBox({12, 147}, "DRIVER ANCIEN    ", guiSettings.modemOldDriver);
    oldDriver.labelOffset = {13, 4};
    controls.push_back(oldDriver);

    for (int port = 1; const char* label : {"COM1 (3F8)", "COM2 (2F8)", "COM3 (3E8)", "COM4 (2E8)"}) {
        // Choosing a port also resets the IRQ to the usual one: 4 for COM1 and COM3, 3 for COM2
        // and COM4. An unusual IRQ must therefore be set after the port.
        const auto choose = [port] {
            guiSettings.modemComPort = port;
            guiSettings.modemIrq = port % 2 ? 4 : 3;
        };
        controls.push_back(RadioButton{{9, 15 + 10 * port}, label, guiSettings.modemComPort == port, choose});
        ++port;
    }
    // The order must match `baudDivisors` in serial.cpp, since the index is what is stored: 19200
    // is index 2, and the divisor there is 6.
    for (int index = 0; const char* label : {"9600", "14400", "19200", "28800", "38400", "57600", "115200"}) {
        controls.push_back(radioButton({94, 25 + 10 * index}, label, guiSettings.modemSpeedIndex, index));
        ++index;
    }
    return controls;
}

// Has the keyboard as long as its screen is shown. Each edit goes straight into `text`, which must
// outlive the controls.
TextField activeField(Rect box, std::string& text, std::size_t limit, Point textOffset) {
    return {box, text, limit, true, [&text](const std::string& edited) { text = edited; }, {}, textOffset};
}

Controls numberEntry() {
    return {
        heading({5, 13}, "ENTREZ NUMERO APPELE :"),
        activeField({6, 25, 182, 33}, modemPhoneNumber, 27, {2, 2}),
        PushButton{{141, 38, 175, 49}, "APP.", connects(LinkState::dialTerminal)},
    };
}

// The terminal and the lobby

Controls terminalPanel(int bottom, int firstTextY, std::size_t firstLine) {
    // `firstLine` must not exceed the number of lines, or `subspan` is undefined. Lines are 8
    // pixels apart: from 22, the third stands at 38.
    Controls controls{ValueBox{{6, 15, 182, bottom}}};
    for (int y = firstTextY; const std::string& line : std::span(linkTerminal.lines()).subspan(firstLine)) {
        controls.push_back(Label{{8, y}, line, Ink::value});
        y += 8;
    }
    return controls;
}

Controls terminal() {
    Controls controls = terminalPanel(127, 22, 0);
    controls.push_back(PushButton{{120, 135, 181, 146}, "NON   ", hangUpLink});
    return controls;
}

// A latency that is not yet agreed goes before anything else that the mouse chooses.
void wish(LobbyCommand command) {
    // The replaced command is not queued. If a player is clicked while a new latency is pending,
    // the latency goes out and the player has to be clicked again.
    wishes.lobbyCommandToSend = wishes.linkLatencyProposed != agreement.linkLatency ? LobbyCommand::latency : command;
}

CheckBox playerBox(int slot) {
    // Indexed by the number of a `Side`, so the ticks must stay in the order of that enum's
    // values.
    constexpr CheckBox::Tick ticks[] = {CheckBox::Tick::off, CheckBox::Tick::on, CheckBox::Tick::crossed};
    // Three boxes to a row: slot 4, labelled 5, stands at x 7 + 1 * 25 = 32 and y 135 + 10 = 145.
    return {.at = {7 + slot % 3 * 25, 135 + slot / 3 * 10},
            .label = std::to_string(slot + 1),
            .tick = ticks[static_cast<int>(agreement.playerSlotOwners[slot])],
            .toggle = [slot] { wish(togglePlayer(slot)); },
            .labelOffset = {13, 4}};
}

// The radio is only drawn: its press area is the size of a check box, a pixel smaller than a radio's elsewhere.
void addSaveDataChoice(Controls& controls, int y, std::string label, Side source, LobbyCommand command) {
    controls.push_back(RadioButton{{111, y}, std::move(label), agreement.saveDataSource == source, {}, {12, 2}});
    controls.push_back(Hotspot{{112, y + 1, 117, y + 6}, [command] { wish(command); }});
}

PushButton latencyButton(int x, std::string sign, int by) {
    return stepButton({x, 156}, std::move(sign), [by] {
        // The waiting command is passed on unchanged, so it survives when the step ends on the
        // agreed value, as it can at either limit.
        step(wishes.linkLatencyProposed, by, shortestLatency, longestLatency);
        wish(wishes.lobbyCommandToSend);
    });
}

Controls lobby() {
    Controls controls = terminalPanel(112, 17, 1);
    // The number shown is the agreed latency, not the proposed one, so a press on + or - becomes
    // visible when its round is over.
    controls.insert(controls.end(), {
                                        activeField({6, 117, 182, 125}, wishes.lobbyChatText, 26, {3, 2}),
                                        heading({6, 130}, "CHOIX JOUEUR  :"),
                                        heading({110, 130}, "SAUV. DATA:"),
                                        heading({9, 159}, "LATENCE"),
                                        ValueBox{{55, 157, 74, 165}, twoDigits(agreement.linkLatency), {4, 2}},
                                        latencyButton(79, "+", +1),
                                        latencyButton(90, "-", -1),
                                        PushButton{{111, 169, 181, 180}, "DECONNECTE", hangUpLink},
                                    });
    for (int slot = 0; slot < std::ssize(agreement.playerSlotOwners); ++slot)
        controls.push_back(playerBox(slot));
    addSaveDataChoice(controls, 137, "RIEN", Side::nobody, LobbyCommand::noSaveData);
    // The commands are worded from the sender's side. Our `sendersSaveData` means `Side::local`
    // here, while the peer's `saveDataSourceOf` turns the same byte into `Side::peer`.
    addSaveDataChoice(controls, 147, "LOCAL", Side::local, LobbyCommand::sendersSaveData);
    addSaveDataChoice(controls, 157, "REMOTE", Side::peer, LobbyCommand::receiversSaveData);
    // A press that no control takes, on the chat for instance, still puts the pending latency first.
    controls.push_back(Hotspot{{0, 0, 187, 188}, [] { wish(wishes.lobbyCommandToSend); }});
    return controls;
}

Controls speedError() { return notice({"AMENEZ LE %   ", "D'EXECUTION A", "100             "}); }

// Holds the builder rather than its result, so asking for the frame builds no controls.
struct Screen {
    Window::Frame frame;
    Controls (*controls)();
};

// Two machines keep in step only at the same speed.
Screen currentScreen() {
    // Asking for the screen can change the state. Once the speed is back at 100 the window goes on
    // from idle, not from the screen it showed before the error.
    if (options.executePercent != 100)
        session.linkState = LinkState::speedError;
    else if (session.linkState == LinkState::speedError)
        session.linkState = LinkState::idle;

    // The states without a case of their own, the terminals among them, share the terminal screen.
    switch (session.linkState) {
    case LinkState::idle: return {{"IPX     ", 112, 57}, ipxNotice};
    case LinkState::modemMenu: return {{"MODEM   ", 95, 70}, modemMenu};
    case LinkState::modemSettings: return {{"MODEM SETTINGS", 188, 154}, modemSettings};
    case LinkState::numberEntry: return {{"MODEM   ", 188, 45}, numberEntry};
    case LinkState::linked: return {{"CHAT", 188, 179}, lobby};
    case LinkState::speedError: return {{"ERROR!  ", 112, 40}, speedError};
    default: return {{"TERMINAL", 188, 144}, terminal};
    }
}

// True when the window stays open.
bool escape() {
    // From the modem's terminals Escape hangs up and the window stays; from the IPX terminal it
    // also closes the driver and the window. In the lobby it closes the window alone: the link
    // lives on, and `keepSomethingOpen` opens a menu if nothing else is open.
    switch (session.linkState) {
    case LinkState::modemSettings:
    case LinkState::numberEntry: session.linkState = LinkState::modemMenu; return true;
    case LinkState::answerTerminal:
    case LinkState::dialTerminal:
    case LinkState::manualTerminal: hangUpLink(); return true;
    case LinkState::ipxTerminal:
        hangUpLink();
        closeIpxLink();
        return false;
    default: return false;
    }
}

class LinkWindow final : public Window {
    Frame frame() override { return currentScreen().frame; }
    Controls controls() override { return currentScreen().controls(); }

    void chosenFromMenu(int row) override {
        constexpr int modemRow = 0;
        // Depends on the order of `LinkState`: from `answerTerminal` on, the state is kept
        // whichever row is chosen, so reopening the window does not disturb a connection.
        if (session.linkState < LinkState::answerTerminal)
            session.linkState = row == modemRow ? LinkState::modemMenu : LinkState::idle;
    }

    bool key(KeyInput key) override {
        const u8 typed = key.character;
        // Comes before the other keys, so that Enter and the printable characters reach the modem.
        // Escape is 27, below the space, and falls through to `escape`.
        if (userTalksToModem() && (typed == '\r' || typed >= ' ')) {
            guarded([typed] { serialSendByte(typed); });
            return true;
        }
        if (key.navigation == Navigation::escape)
            return escape();

        const bool enter = key.navigation == Navigation::enter || typed == '\r';
        // Enter bypasses `wish` and replaces whatever command was waiting, even a latency. The
        // proposed value stays, and the next click sends it. With no text typed, `beginRound`
        // sends `idle` instead.
        if (enter && session.linked())
            wishes.lobbyCommandToSend = LobbyCommand::chat;
        else if (enter && session.linkState == LinkState::numberEntry)
            startConnection(LinkState::dialTerminal);
        // Enter counts as handled on every screen, even where it does nothing.
        return enter;
    }
};

} // namespace

Window& linkWindow() { return theOnly<LinkWindow>(); }

} // namespace tavro::link
