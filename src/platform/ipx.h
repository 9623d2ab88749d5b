// The IPX network, with one socket. A packet, header and all, is a UDP datagram to TAVRO_IPX_ADDRESS: "ADDRESS" or
// "ADDRESS:PORT", by default the host's broadcast address and the socket's own number.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro::platform {

using IpxNode = std::array<u8, 6>;

struct IpxAddress {
    std::array<u8, 4> network{};
    IpxNode node{};
};

// Every running program is a node of its own, also beside another on the same machine.
[[nodiscard]] const IpxAddress& getIpxLocalAddress();

// False when there is no network, or the socket cannot be had.
[[nodiscard]] bool openIpxSocket(u16 socket);
void closeIpxSocket();

// A broadcast also comes back to its sender. Nobody is told of a packet that does not arrive.
void ipxSendPacket(ByteView packet);

// Asks for one packet. Until the next is asked for, those that arrive queue up.
void ipxListenForPacket(void (*received)(ByteView packet));

// Lets the network do its work: this is where packets are delivered.
void ipxRelinquishControl();

// How many have found the queue full since the socket was opened.
[[nodiscard]] u32 ipxPacketsDropped();

} // namespace tavro::platform
