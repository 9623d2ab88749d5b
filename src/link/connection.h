// Making the connection, a step in each frame of the GUI: the modem's dialogue or the pairing over IPX, then the
// handshake, until the lobby opens. And ending it.
#pragma once

#include "core/session.h"
#include "link/transport.h"

namespace tavro::link {

inline std::string modemPhoneNumber;

// `terminal` says how: by answering, by dialling, by hand or over IPX.
void startConnection(LinkState terminal);

[[nodiscard]] inline bool inTerminal() {
    return session.linkState >= LinkState::answerTerminal && session.linkState <= LinkState::ipxTerminal;
}

void linkTerminalStep();

// In the manual terminal, from when the port is ready until there is a carrier.
[[nodiscard]] bool userTalksToModem();

// Goes back to the modem menu or the IPX notice. The peer is told: by a goodbye over IPX, by the modem's hang-up on a
// serial line.
void hangUpLink();

// Hangs up, keeps the GUI open and shows why.
void failLink(const LinkFailure& failure);

// False when `work` has failed the link.
template <class Work>
bool guarded(Work work) {
    try {
        work();
        return true;
    } catch (const LinkFailure& failure) {
        failLink(failure);
        return false;
    }
}

} // namespace tavro::link
