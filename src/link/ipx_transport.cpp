#include "link/ipx_transport.h"

#include "base/little_endian.h"
#include "base/text.h"
#include "link/ipx_driver.h"
#include "link/receive_ring.h"
#include "platform/ipx.h"
#include "platform/timer.h"

#include <utility>

namespace tavro::link {

namespace {

// A packet is a signature, the sender's identity, and then:
constexpr std::string_view helloSignature = "TT|T"; // `helloMark`
constexpr std::string_view replySignature = "TY|T"; // the identity that it answers
constexpr std::string_view dataSignature = "T|W";   // its whole length, and the link's bytes
// A program that does not know this kind drops it as it drops a stranger's packet.
constexpr std::string_view byeSignature = "TB|T"; // the identity that it leaves
constexpr u8 helloMark = 'L';
constexpr std::size_t afterPairingId = 6;
constexpr std::size_t dataLengthOffset = 5;
constexpr std::size_t dataStart = 6;
constexpr std::size_t longestPacket = std::tuple_size_v<IpxPayload>;

// Others may be playing on the same network. Their packets must not bury ours, nor a flood hold us for ever.
constexpr int mostPacketsAtATime = 10'000;

// Nothing is acknowledged, so the goodbye goes out in a few copies, of which any one will do.
constexpr int byeCopies = 3;

enum class Peer { none, paired, gone };

bool ipxLinkOpen = false;
Peer peer = Peer::none;
u32 droppedBeforePairing = 0;

void broadcastNetPacket(std::string_view signature, const Bytes& rest) {
    Bytes packet(signature.begin(), signature.end());
    packet.insert(packet.end(), {lowByte(localLinkId), highByte(localLinkId)});
    packet.insert(packet.end(), rest.begin(), rest.end());
    ipxBroadcast(packet);
}

std::optional<u16> senderOf(const IpxPayload& packet, std::string_view signature) {
    return textOf(packet).starts_with(signature) ? std::optional(load16(&packet[signature.size()])) : std::nullopt;
}

// Hands the waiting packets to `take` until it returns true.
bool takePacketsUntil(bool (*take)(const IpxPayload&)) {
    std::optional<IpxPayload> packet;
    for (int count = 0; count < mostPacketsAtATime && (packet = popIpxPacket()); ++count) {
        if (take(*packet))
            return true;
    }
    return false;
}

bool pairWithSender(const IpxPayload& packet) {
    const std::optional<u16> caller = senderOf(packet, helloSignature);
    const std::optional<u16> answerer = senderOf(packet, replySignature);
    if (caller && caller != localLinkId && packet[afterPairingId] == helloMark) {
        peerLinkId = *caller;
        broadcastNetPacket(replySignature, {lowByte(peerLinkId), highByte(peerLinkId)});
        return true;
    }
    if (answerer && answerer != localLinkId && load16(&packet[afterPairingId]) == localLinkId) {
        peerLinkId = *answerer;
        return true;
    }
    return false;
}

// Only our peer can end our link, and only the link that it had with us.
bool isPeersGoodbye(const IpxPayload& packet) {
    return senderOf(packet, byeSignature) == peerLinkId && load16(&packet[afterPairingId]) == localLinkId;
}

// Stops at the peer's goodbye: nothing of the peer's can follow it.
bool unpackPeerData(const IpxPayload& packet) {
    if (isPeersGoodbye(packet)) {
        peer = Peer::gone;
        return true;
    }
    const std::size_t length = packet[dataLengthOffset];
    if (senderOf(packet, dataSignature) != peerLinkId || length <= dataStart || length > longestPacket)
        return false;
    for (std::size_t i = dataStart; i < length; ++i)
        linkReceiveRing.push(packet[i]);
    return true;
}

void sayGoodbye() {
    if (std::exchange(peer, Peer::none) != Peer::paired)
        return;
    for (int copy = 0; copy < byeCopies; ++copy)
        broadcastNetPacket(byeSignature, {lowByte(peerLinkId), highByte(peerLinkId)});
}

// Two copies of the program may read the same time. The odd factor spreads neighbouring nodes and keeps them apart.
u16 newLinkId() {
    constexpr unsigned spread = 0x9E37;
    const platform::IpxNode& node = platform::getIpxLocalAddress().node;
    return static_cast<u16>(platform::biosTickCount() + spread * makeWord(node[5], node[4]));
}

class IpxTransport final : public Transport {
    void sendRecord(ByteView record) override {
        if (dataStart + record.size() > longestPacket)
            throw Failure::overflow;
        Bytes rest(record.begin(), record.end());
        rest.insert(rest.begin(), static_cast<u8>(dataStart + record.size()));
        broadcastNetPacket(dataSignature, rest);
    }

    // A packet is unpacked only into an empty ring, so it always fits.
    std::optional<u8> receiveByte() override {
        if (linkReceiveRing.empty()) {
            if (platform::ipxPacketsDropped() != droppedBeforePairing)
                throw Failure::overflow;
            takePacketsUntil(unpackPeerData);
        }
        if (linkReceiveRing.empty() && peer == Peer::gone)
            throw Failure::peerLeft;
        return linkReceiveRing.pop();
    }

    void hangUp() override { sayGoodbye(); }
};

} // namespace

bool openIpxLink() {
    localLinkId = newLinkId();
    peer = Peer::none;
    linkReceiveRing.clear();
    ipxLinkOpen = ipxLinkOpen || startIpx();
    // Whoever called while nobody was listening may be long gone.
    takePacketsUntil([](const IpxPayload&) { return false; });
    return ipxLinkOpen;
}

void closeIpxLink() {
    if (!std::exchange(ipxLinkOpen, false))
        return;
    sayGoodbye();
    stopIpx();
}

bool pollIpxHandshake() {
    if (!takePacketsUntil(pairWithSender)) {
        broadcastNetPacket(helloSignature, {helloMark});
        return false;
    }
    droppedBeforePairing = platform::ipxPacketsDropped();
    peer = Peer::paired;
    return true;
}

Transport& ipxTransport() {
    static IpxTransport transport;
    return transport;
}

} // namespace tavro::link
