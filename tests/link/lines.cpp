/*
 * Plays the far side of a link over real sockets and pseudo-terminals. What a Network sends comes
 * back to it by broadcast, and packets met while waiting for that copy collect in `heard` until
 * takePackets hands them out. Modems::pump carries text between two terminals: before a connection
 * each character goes to obey as a command, afterwards it passes straight to the other end.
 */
#include "link/lines.h"

#include <arpa/inet.h>
#include <asm/termbits.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>

namespace tavro::test {

// The system picks a port that is nobody's, and only then is it opened for sharing.
Network::Network() : socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    // The port stays 0 for bind; getsockname then writes the chosen one back, and `broadcast`
    // serves as the destination from there on.
    broadcast.sin_family = AF_INET;
    inet_pton(AF_INET, "127.255.255.255", &broadcast.sin_addr);
    socklen_t size = sizeof broadcast;
    EXPECT_EQ(bind(socket.get(), reinterpret_cast<sockaddr*>(&broadcast), size), 0);
    getsockname(socket.get(), reinterpret_cast<sockaddr*>(&broadcast), &size);
    for (const int yes = 1; const int option : {SO_REUSEADDR, SO_BROADCAST})
        setsockopt(socket.get(), SOL_SOCKET, option, &yes, sizeof yes);
}

std::string Network::address() const { return "127.255.255.255:" + std::to_string(ntohs(broadcast.sin_port)); }

void Network::send(const Bytes& payload) {
    // The header is 30 zero bytes, so a payload over 80 bytes would be cut at 110.
    Bytes packet = Bytes(30) + payload;
    packet.resize(110);
    sendDatagram(packet);
}

// A broadcast comes back to its sender when it reaches the others.
void Network::sendDatagram(const Bytes& datagram) {
    sendto(socket.get(), datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&broadcast),
           sizeof broadcast);
    // This blocks until the very same bytes return, so a datagram must fit the 200 bytes that
    // receive reads.
    for (Bytes packet; (packet = receive(true)) != datagram;)
        heard.push_back(packet);
}

std::vector<Bytes> Network::takePackets(bool wait) {
    // Only the first packet is worth blocking for; once `heard` holds one, the loop just drains
    // the socket.
    for (Bytes packet; !(packet = receive(wait && heard.empty())).empty();)
        heard.push_back(packet);
    return std::exchange(heard, {});
}

Bytes Network::receive(bool wait) const {
    Bytes packet(200);
    // A failed recv gives -1, which becomes an empty packet.
    packet.resize(std::max<ssize_t>(recv(socket.get(), packet.data(), packet.size(), wait ? 0 : MSG_DONTWAIT), 0));
    return packet;
}

PseudoTerminal::PseudoTerminal() : master(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
    EXPECT_EQ(unlockpt(master.get()), 0);
    // All flags zero means no echo, line buffering or translation, and a speed of 0 until the
    // program sets one.
    termios2 raw{};
    ioctl(master.get(), TCSETS2, &raw);
}

std::string PseudoTerminal::name() const { return ptsname(master.get()); }

std::string PseudoTerminal::read() const {
    std::string text;
    char buffer[4096];
    for (ssize_t count = 0; (count = ::read(master.get(), buffer, sizeof buffer)) > 0;)
        text.append(buffer, count);
    return text;
}

void PseudoTerminal::write(std::string_view text) {
    unsent += text;
    // A failed write counts as 0 bytes, so the text stays queued.
    unsent.erase(0, std::max<ssize_t>(::write(master.get(), unsent.data(), unsent.size()), 0));
}

unsigned PseudoTerminal::speed() const {
    termios2 settings{};
    ioctl(master.get(), TCGETS2, &settings);
    return settings.c_ospeed;
}

void Modems::obey(Modem& modem, Modem& other, char character) {
    modem.line.write({&character, 1});
    if (character != '\r') {
        modem.typed += character;
        return;
    }
    const std::string command = toUpper(std::exchange(modem.typed, ""));
    if (!command.starts_with("AT"))
        return;
    modem.commands.push_back(command);
    if (command.starts_with("ATD")) {
        ringing = true;
        other.line.write("\r\nRING\r\n");
    } else if (command == "ATA" && std::exchange(ringing, false)) {
        connected = true;
        for (Modem& end : ends)
            end.line.write("\r\nCONNECT 28800\r\n");
    } else {
        modem.line.write("\r\nOK\r\n");
    }
}

void Modems::pump() {
    for (std::size_t side = 0; side < ends.size(); ++side) {
        Modem& modem = ends[side];
        Modem& other = ends[1 - side];
        // Checked before reading, so that text from a modem that hung up is taken as commands
        // again.
        if (connected && modem.line.speed() == 0) {
            connected = false;
            ++hangUps;
            other.line.write("\r\nNO CARRIER\r\n");
        }
        const std::string said = modem.line.read();
        if (connected)
            other.line.write(said);
        else
            std::ranges::for_each(said, [&](char character) { obey(modem, other, character); });
    }
}

} // namespace tavro::test
