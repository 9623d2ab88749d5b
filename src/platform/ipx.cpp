/*
 * Carries packets as UDP datagrams over one socket. Opening it fixes the destination for later
 * sends and binds to the same port on every local interface. Receiving is by request: a listener
 * is good for one packet, and its callback runs inside ipxRelinquishControl, on the caller's
 * thread. The socket, the destination and the listener are shared by all the functions here, so a
 * program opens first, then listens, and relinquishes control regularly.
 */
#include "platform/ipx.h"

#include "base/little_endian.h"
#include "base/text.h"
#include "platform/descriptor.h"
#include "platform/environment.h"
#include "platform/host.h"
#include "platform/services.h"

#include <arpa/inet.h>
#include <linux/sock_diag.h>
#include <random>

namespace tavro::platform {

namespace {

constexpr std::size_t largestPacket = 576;
constexpr int queueBytes = 4 << 20;      // a whole transfer of save data, if the system allows that much
constexpr int mostPacketsAtATime = 1024; // a flood must not keep the program here

Descriptor udp;
sockaddr_in destination{};
void (*listener)(ByteView) = nullptr;

// Without a colon the whole text is the address and the default port applies. A port that does not
// parse, or an address that is not in numeric dotted form, gives nothing.
std::optional<sockaddr_in> findDestination(u16 defaultPort) {
    const std::string text = getEnvironment("TAVRO_IPX_ADDRESS").value_or(host().broadcastAddress());
    const std::size_t colon = text.find(':');
    const std::optional<int> port =
        colon == text.npos ? std::optional<int>(defaultPort) : decimalInRange(text.substr(colon + 1), 1, 0xFFFF);
    sockaddr_in address{};
    if (!port || inet_pton(AF_INET, text.substr(0, colon).c_str(), &address.sin_addr) != 1)
        return std::nullopt;
    address.sin_family = AF_INET;
    address.sin_port = htons(*port);
    return address;
}

// Compares the top byte only, since the whole 127 network is loopback.
bool isLoopback(const sockaddr_in& address) { return ntohl(address.sin_addr.s_addr) >> 24 == IN_LOOPBACKNET; }

bool setOption(int name, int value) { return setsockopt(udp.get(), SOL_SOCKET, name, &value, sizeof value) == 0; }

} // namespace

const IpxAddress& getIpxLocalAddress() {
    // The process tells the programs of one machine apart, and chance the machines.
    static const IpxAddress local = [] {
        IpxAddress address;
        store16(&address.node[0], static_cast<u16>(std::random_device()()));
        store32(&address.node[2], htonl(getpid()));
        return address;
    }();
    return local;
}

bool openIpxSocket(u16 socketNumber) {
    const std::optional<sockaddr_in> found = findDestination(socketNumber);
    if (!found || refused(Service::ipx))
        return false;
    destination = *found;
    // Same port as the destination, but any local address, so that broadcasts and packets for this
    // machine both arrive.
    sockaddr_in anyAddress = destination;
    anyAddress.sin_addr.s_addr = htonl(INADDR_ANY);

    udp = Descriptor(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    // The result is ignored: the system may grant less, and the socket works with a smaller queue.
    setOption(SO_RCVBUF, queueBytes);
    // Sharing the port lets several programs on one machine bind to it. If any of these steps
    // fails the socket is closed, which isOpen then reports.
    if (!setOption(SO_REUSEADDR, true) || !setOption(SO_BROADCAST, true) ||
        bind(udp.get(), reinterpret_cast<const sockaddr*>(&anyAddress), sizeof anyAddress) != 0)
        closeIpxSocket();
    return udp.isOpen();
}

void closeIpxSocket() {
    udp = {};
    listener = nullptr;
}

void ipxSendPacket(ByteView packet) {
    sendto(udp.get(), packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&destination),
           sizeof destination);
}

void ipxListenForPacket(void (*received)(ByteView packet)) { listener = received; }

void ipxRelinquishControl() {
    // The listener is cleared before it is called, so the callback can ask for the next packet
    // itself. If it does not, the loop ends and the rest stay queued in the system.
    for (int count = 0; listener && count < mostPacketsAtATime; ++count) {
        std::array<u8, largestPacket> packet;
        sockaddr_in source{};
        socklen_t sourceSize = sizeof source;
        const ssize_t size = recvfrom(udp.get(), packet.data(), packet.size(), MSG_DONTWAIT,
                                      reinterpret_cast<sockaddr*>(&source), &sourceSize);
        // Usually this means that nothing is waiting, as MSG_DONTWAIT never blocks. The listener
        // stays in place for the next call.
        if (size < 0)
            return;
        // A network that is confined to this machine does not listen to others either.
        if (isLoopback(source) || !isLoopback(destination))
            std::exchange(listener, nullptr)(ByteView(packet).first(size));
    }
}

u32 ipxPacketsDropped() {
    // Zeroed first, so that a failed query reports no drops.
    std::array<u32, SK_MEMINFO_VARS> figures{};
    socklen_t size = sizeof figures;
    getsockopt(udp.get(), SOL_SOCKET, SO_MEMINFO, figures.data(), &size);
    return figures[SK_MEMINFO_DROPS];
}

} // namespace tavro::platform
