// The record that both sides send once the line is up, and the sharing out of the first two players that follows.
#pragma once

#include "core/session.h"
#include "link/agreement.h"

#include <optional>

namespace tavro::link {

[[nodiscard]] Bytes makeLinkHandshake(bool soundEnabled, LinkState terminal);

// Finds the peer's handshake among whatever else the line brings, and says in the terminal why it rejects one.
class HandshakeReader {
public:
    explicit HandshakeReader(bool soundEnabled) : expected(makeLinkHandshake(soundEnabled, {})) {}

    // With the last byte of a handshake that fits ours: the peer's kind of terminal.
    [[nodiscard]] std::optional<LinkState> take(u8 byte);

private:
    Bytes expected;
    std::size_t handshakeMatchState = 0;
};

// The identities count only for IPX.
[[nodiscard]] PlayerSlotOwners firstSlotOwners(LinkState own, LinkState peerLinkMode, u16 ownId, u16 peerId);

} // namespace tavro::link
