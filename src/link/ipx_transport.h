// The IPX transport. Every packet is a broadcast, so two machines first pair by their identities; each then keeps
// only the other's data packets, until one of them says goodbye. Lost packets are not sent again.
#pragma once

#include "link/transport.h"

namespace tavro::link {

inline u16 localLinkId = 0;
inline u16 peerLinkId = 0;

// Takes a new identity and starts the driver, unless it is running: a hang-up leaves it so. False when it cannot.
[[nodiscard]] bool openIpxLink();
// Says goodbye to a peer that is still there.
void closeIpxLink();

// One step of the pairing: answers a hello, takes a reply, or else calls out. True once `peerLinkId` is known.
[[nodiscard]] bool pollIpxHandshake();

[[nodiscard]] Transport& ipxTransport();

} // namespace tavro::link
