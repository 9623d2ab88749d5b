/*
 * Sends and receives packets of one size through a single outgoing buffer and a ring of 100
 * payloads. `startIpx` opens the socket, writes the header once and listens; later sends change
 * just the payload. The callback queues a packet and listens again while there is room, and
 * `popIpxPacket` takes up listening once the ring is empty.
 */
#include "link/ipx_driver.h"

#include "base/fields.h"
#include "base/ring_buffer.h"
#include "platform/ipx.h"

#include <algorithm>

namespace tavro::link {

namespace {

using namespace platform;

constexpr u16 ipxSocketNumber = 0x869C;
constexpr IpxNode ipxDestinationNode{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

constexpr std::size_t sourceNodeOffset = 22;
constexpr std::size_t headerSize = 30;
constexpr std::size_t packetSize = headerSize + std::tuple_size_v<IpxPayload>;

std::array<u8, packetSize> outgoing;
RingBuffer<IpxPayload, 100> ipxReceiveRing;

constexpr std::array<u8, 2> networkOrder(u16 word) { return {highByte(word), lowByte(word)}; }

void writeIpxHeader(FieldWriter field) {
    constexpr auto noChecksum = networkOrder(0xFFFF);
    constexpr auto length = networkOrder(packetSize);
    constexpr auto socket = networkOrder(ipxSocketNumber);
    const IpxAddress& local = getIpxLocalAddress();
    field(0, noChecksum);
    field(2, length);
    field(6, local.network);
    field(10, ipxDestinationNode);
    field(16, socket);
    field(18, local.network);
    field(sourceNodeOffset, local.node);
    field(28, socket);
}

bool isFromAnotherNode(ByteView packet) {
    const IpxNode& ownNode = getIpxLocalAddress().node;
    // The size test comes first, so the node lies within the packet. Our own broadcasts are
    // dropped should they come back.
    return packet.size() == packetSize &&
           !std::ranges::equal(packet.subspan(sourceNodeOffset, ownNode.size()), ownNode);
}

// While the ring is full, packets wait with the network.
void listenIfRoom() {
    if (!ipxReceiveRing.full())
        ipxListenForPacket(ipxReceiveCallback);
}

} // namespace

bool startIpx() {
    if (!openIpxSocket(ipxSocketNumber))
        return false;
    // Bytes 4 and 5, which `writeIpxHeader` skips, go out as zero because of this.
    outgoing = {};
    writeIpxHeader(FieldWriter(outgoing));
    ipxReceiveRing.clear();
    listenIfRoom();
    return true;
}

void stopIpx() { closeIpxSocket(); }

void ipxBroadcast(ByteView payload) {
    // A payload beyond 110 - 30 = 80 bytes is cut off.
    std::copy_n(payload.begin(), std::min(payload.size(), packetSize - headerSize), &outgoing[headerSize]);
    ipxSendPacket(outgoing);
    ipxRelinquishControl();
}

std::optional<IpxPayload> popIpxPacket() {
    if (ipxReceiveRing.empty()) {
        // After a full ring has stopped the listening, this starts it again, though not before the
        // last of the 100 packets is taken.
        listenIfRoom();
        ipxRelinquishControl();
    }
    return ipxReceiveRing.pop();
}

void ipxReceiveCallback(ByteView packet) {
    if (isFromAnotherNode(packet)) {
        IpxPayload payload;
        std::ranges::copy(packet.subspan(headerSize), payload.begin());
        ipxReceiveRing.push(payload);
    }
    // Outside the test, so that a dropped packet does not interrupt the listening.
    listenIfRoom();
}

} // namespace tavro::link
