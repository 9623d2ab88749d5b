/*
 * Builds the record that opens a link, spots the peer's in a stream of bytes and derives the
 * owners of the first two slots. Sending and matching both use `makeLinkHandshake`; the offsets
 * must be kept in step with it by hand.
 */
#include "link/handshake.h"

#include "base/version.h"
#include "link/terminal.h"

#include <bit>

namespace tavro::link {

namespace {

// The offsets count on four version characters besides the dots: 3 + 4 = 7.
constexpr std::size_t versionOffset = 3;
constexpr std::size_t soundOffset = 7;
constexpr std::size_t terminalOffset = 8;

// The side that answered plays first; one that dialled, second. When the two disagree, the later test decides.
std::optional<bool> weArePlayer1(LinkState own, LinkState peer, u16 ownId, u16 peerId) {
    // The lowest bit in which the identities differ decides, so the two sides get opposite
    // answers. For 6 and 4 it is bit 1: set in 6, which plays first, and clear in 4.
    if (own == LinkState::ipxTerminal)
        return (ownId >> std::countr_zero<u16>(ownId ^ peerId) & 1) != 0;
    if (peer == LinkState::dialTerminal)
        return true;
    if (own == LinkState::dialTerminal || peer == LinkState::answerTerminal)
        return false;
    return own == LinkState::answerTerminal ? std::optional(true) : std::nullopt;
}

} // namespace

Bytes makeLinkHandshake(bool soundEnabled, LinkState terminal) {
    Bytes record{'I', 'D', 0xDE};
    for (const char character : programVersion) {
        if (character != '.')
            record.push_back(character);
    }
    record.insert(record.end(), {soundEnabled, static_cast<u8>(terminal)});
    return record;
}

std::optional<LinkState> HandshakeReader::take(u8 byte) {
    // An 'I' starts over wherever it comes, so noise ending in 'I' does not hide a handshake.
    if (byte == expected.front()) {
        handshakeMatchState = 1;
    } else if (handshakeMatchState == terminalOffset) {
        handshakeMatchState = 0;
        return static_cast<LinkState>(byte);
    } else if (byte == expected[handshakeMatchState]) {
        ++handshakeMatchState;
    } else {
        // Before the version a mismatch is just noise and goes unmentioned.
        if (handshakeMatchState >= versionOffset)
            linkTerminal.print(handshakeMatchState == soundOffset ? "INVALID SOUND SETTING!\r\n"
                                                                  : "INCOMPATIBLE VERSION!\r\n");
        handshakeMatchState = 0;
    }
    return std::nullopt;
}

PlayerSlotOwners firstSlotOwners(LinkState own, LinkState peerLinkMode, u16 ownId, u16 peerId) {
    const std::optional<bool> first = weArePlayer1(own, peerLinkMode, ownId, peerId);
    if (!first)
        return {};
    return *first ? PlayerSlotOwners{Side::local, Side::peer} : PlayerSlotOwners{Side::peer, Side::local};
}

} // namespace tavro::link
