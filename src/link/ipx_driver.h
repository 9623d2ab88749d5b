// The IPX driver: packets of one fixed size, broadcast on our own network, and a queue of those that others send.
#pragma once

#include "base/types.h"

#include <array>
#include <optional>

namespace tavro::link {

using IpxPayload = std::array<u8, 80>;

// False when there is no network, or its socket cannot be had.
[[nodiscard]] bool startIpx();
void stopIpx();

// The rest of the payload field stays as the packet before left it.
void ipxBroadcast(ByteView payload);

[[nodiscard]] std::optional<IpxPayload> popIpxPacket();

// The network calls this with each packet, header and all.
void ipxReceiveCallback(ByteView packet);

} // namespace tavro::link
