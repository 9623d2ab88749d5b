// What link tests connect the program to: a network of their own, pseudo-terminals, and a pair of modems.
#pragma once

#include "base/text.h"
#include "platform/descriptor.h"

#include <array>
#include <netinet/in.h>

namespace tavro::test {

[[nodiscard]] inline Bytes bytes(std::string_view text) { return {text.begin(), text.end()}; }

[[nodiscard]] inline Bytes operator+(Bytes first, const Bytes& second) {
    for (const u8 byte : second)
        first.push_back(byte);
    return first;
}

// A loopback port that no other test has, and a node on it.
class Network {
public:
    Network();

    // For TAVRO_IPX_ADDRESS.
    [[nodiscard]] std::string address() const;

    // `payload` behind an IPX header, padded to the packets' size. Both return once it has arrived.
    void send(const Bytes& payload);
    void sendDatagram(const Bytes& datagram);
    // Whole packets of the other nodes, waiting for the first if asked to.
    [[nodiscard]] std::vector<Bytes> takePackets(bool wait = false);

private:
    [[nodiscard]] Bytes receive(bool wait) const;

    std::vector<Bytes> heard;
    platform::Descriptor socket;
    sockaddr_in broadcast{};
};

// The far end of a serial line.
class PseudoTerminal {
public:
    PseudoTerminal();

    // For TAVRO_COM1 to TAVRO_COM4.
    [[nodiscard]] std::string name() const;

    [[nodiscard]] std::string read() const;
    // What the line cannot take yet goes out with the next call.
    void write(std::string_view text = "");
    // 0 while DTR is low.
    [[nodiscard]] unsigned speed() const;

private:
    platform::Descriptor master;
    std::string unsent;
};

// Two modems and the telephone line between them.
class Modems {
public:
    struct Modem {
        PseudoTerminal line;
        std::vector<std::string> commands;
        std::string typed;
    };

    void pump();

    std::array<Modem, 2> ends;
    int hangUps = 0;

private:
    void obey(Modem& modem, Modem& other, char character);

    bool ringing = false;
    bool connected = false;
};

} // namespace tavro::test
