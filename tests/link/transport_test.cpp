// The drivers, down to the host's sockets and terminals.
#include "link/ipx_transport.h"
#include "link/lines.h"
#include "link/serial.h"
#include "platform/interrupts.h"
#include "platform/ipx.h"
#include "platform/ports.h"
#include "platform/services.h"
#include "settings/gui_settings.h"

#include <gtest/gtest.h>

namespace tavro::test {
namespace {

using namespace link;
using namespace std::chrono_literals;

// Puts a pseudo-terminal behind COM2 before a test opens the port. The pause in hear gives the
// driver time to take in the bytes.
class Serial : public testing::Test {
protected:
    Serial() { setenv("TAVRO_COM2", line.name().c_str(), true); }

    void hear(std::string_view text) {
        line.write(text);
        platform::sleepFor(20ms);
    }

    PseudoTerminal line;
};

TEST_F(Serial, RunsAtTheChosenSpeed) {
    // An index past the end of the table, here 1000, gets the highest speed.
    for (const auto& [index, speed] : {std::pair{0, 9600}, {1, 14400}, {3, 28800}, {6, 115200}, {1000, 115200}}) {
        guiSettings.modemSpeedIndex = index;
        ASSERT_TRUE(serialOpen());
        EXPECT_EQ(line.speed(), speed);
    }
    EXPECT_EQ(serialPortType, SerialPortType::uart16550);
    serialClose();
    EXPECT_EQ(line.speed(), 0);

    // Without the FIFO the port must still open, as the older type.
    platform::refuse(platform::Service::uartFifo);
    ASSERT_TRUE(serialOpen());
    EXPECT_EQ(serialPortType, SerialPortType::uart8250);
}

TEST_F(Serial, BorrowsOnlyItsOwnInterruptHoweverOftenItIsOpened) {
    const platform::InterruptHandler before = [] {};
    // IRQ 10 is the third line of the second interrupt controller, whose vectors start at 0x70,
    // hence 0x72. Its mask bit in port 0xA1 is 0x04: 0xF4 has it set, and opening the port clears
    // it to give 0xF0.
    ASSERT_TRUE(platform::setInterruptVector(0x72, before));
    platform::writePort(0xA1, 0xF4);
    guiSettings.modemIrq = 10;

    ASSERT_TRUE(serialOpen());
    serialHangUp();
    EXPECT_EQ(line.read().front(), '\r');
    // Opened again without a close between. If this opening remembered the driver's own handler as
    // the previous one, the close below could not bring back `before`.
    ASSERT_TRUE(serialOpen());
    EXPECT_EQ(platform::readPort(0xA1), 0xF0);
    for (const char* text : {"A", "B"}) {
        hear(text);
        EXPECT_EQ(serialReceiveByte(), text[0]);
    }

    serialClose();
    EXPECT_EQ(platform::getInterruptVector(0x72), before);
    EXPECT_EQ(platform::readPort(0xA1), 0xF4);
    // The first controller's mask is not this port's to change.
    EXPECT_EQ(platform::readPort(0x21), 0x00);
}

// Once closed, a port is not touched again: no hang-up on the line, no interrupt taken back a second time.
TEST_F(Serial, LeavesAPortThatIsNotOpenAlone) {
    const platform::InterruptHandler before = [] {};
    for (const bool fossil : {false, true}) {
        // Here the port has IRQ 3, so its vector is 0x08 + 3 = 0x0B and its mask bit 0x08.
        ASSERT_TRUE(platform::setInterruptVector(0x0B, before));
        guiSettings.modemOldDriver = fossil;
        // Neither call may do harm before the port was ever opened; read below finds the "A" and
        // nothing else.
        serialHangUp();
        serialClose();
        ASSERT_TRUE(serialOpen());
        modemSendString("A");
        serialClose();
        EXPECT_EQ(line.read(), "A");
        ASSERT_TRUE(platform::setInterruptVector(0x0B, before));
        serialHangUp();
        serialClose();
        EXPECT_EQ(line.read(), "");
        EXPECT_EQ(line.speed(), 0u);
        EXPECT_EQ(platform::getInterruptVector(0x0B), before);
        EXPECT_EQ(platform::readPort(0x21) & 0x08, 0x08);
    }
}

TEST_F(Serial, LosesNothingWhileNobodyReadsAndGivesUpOnALineThatTakesNothing) {
    std::string text;
    // Each number is its own offset in the text, as in "...8910121416", so a lost or repeated
    // stretch shows up in the comparison.
    while (text.size() < 3500)
        text += std::to_string(text.size());
    for (const bool fossil : {false, true}) {
        guiSettings.modemOldDriver = fossil;
        ASSERT_TRUE(serialOpen());
        linkTransport = &serialTransport();
        hear(text + '!');
        platform::sleepFor(1s);
        std::string received;
        while (!received.ends_with('!'))
            received += static_cast<char>(awaitByte());
        EXPECT_EQ(received, text + '!');

        // A mebibyte is far more than the terminal buffers while the test does not read, so
        // sending has to give up instead of waiting on.
        EXPECT_THROW(linkSendRecord(Bytes(1 << 20)), LinkFailure);
        (void)line.read();
    }
}

TEST_F(Serial, WorksOutTheLinesThatAPseudoTerminalLacks) {
    ASSERT_TRUE(serialOpen());
    // What we send proves nothing about the line; only carriage returns coming in from the far end
    // count as a carrier.
    modemSendString("\r\r");
    EXPECT_FALSE(serialCarrierDetect());
    hear("\r\r");
    EXPECT_TRUE(serialCarrierDetect()); // a cable, so far

    // A reply of OK shows that a modem is there, so from now on the carrier depends on its
    // messages.
    modemSendString("ATZ\r");
    hear("\r\nOK\r\n\r\nRING\r\n");
    EXPECT_FALSE(serialCarrierDetect());
    EXPECT_TRUE(serialRingIndicator());
    modemSendString("ATA\r");
    // After the CONNECT line everything is the peer's data, and the words NO CARRIER and RING
    // within it must not be taken for the modem's.
    hear("\r\nCONNECT\r\n\x02NO CARRIER RING");
    EXPECT_TRUE(serialCarrierDetect());
    EXPECT_FALSE(serialRingIndicator());

    line = PseudoTerminal(); // unplugged
    platform::sleepFor(20ms);
    EXPECT_FALSE(serialCarrierDetect());
}

class Ipx : public testing::Test {
protected:
    // The address must be in the environment before the link is opened. `own` is the link id with
    // its low byte first, and `other` inverts that byte, so the two can't be equal.
    Ipx() {
        setenv("TAVRO_IPX_ADDRESS", network.address().c_str(), true);
        EXPECT_TRUE(openIpxLink());
        linkTransport = &ipxTransport();
        own = {static_cast<u8>(localLinkId), static_cast<u8>(localLinkId >> 8)};
        other = {static_cast<u8>(~own[0]), own[1]};
    }

    // Takes the newest packet and cuts off its 30-byte header; the caller gives the length because
    // the rest is padding.
    Bytes heard(std::size_t length) {
        const Bytes packet = network.takePackets(true).back();
        return {packet.begin() + 30, packet.begin() + 30 + length};
    }

    void pair() {
        // The sender's id comes first, then that of the node it answers.
        network.send(bytes("TY|T") + other + own);
        ASSERT_TRUE(pollIpxHandshake());
    }

    Network network;
    Bytes own, other;
};

TEST_F(Ipx, BroadcastsWholePacketsAndDoesNotHearItself) {
    EXPECT_FALSE(pollIpxHandshake());
    const auto& node = platform::getIpxLocalAddress().node;
    const Bytes socket{0x86, 0x9C};
    // Spelled out, the header has 30 bytes and gives the total length as 110. The payload is 4 + 2
    // + 1 bytes and 73 of padding, which makes 80.
    EXPECT_EQ(network.takePackets(true).at(0),
              (Bytes{0xFF, 0xFF, 0, 110, 0, 0} + Bytes(4) + Bytes(6, 0xFF) + socket + Bytes(4) +
               Bytes(node.begin(), node.end()) + socket + bytes("TT|T") + own + bytes("L") + Bytes(73)));
    // With a new id, our earlier call looks as if it came from someone else. It must still be
    // ignored, so comparing ids is not enough to recognise our own packets.
    ++localLinkId;
    EXPECT_FALSE(pollIpxHandshake());
}

TEST_F(Ipx, PairsWithACallerAmongOtherPeoplesPackets) {
    // In turn: a call under our own id, a call with the wrong closing letter, an answer meant for
    // another node, and an answer under our own id.
    for (const Bytes& ignored : {bytes("TT|T") + own + bytes("L"), bytes("TT|T") + other + bytes("M"),
                                 bytes("TY|T") + other + other, bytes("TY|T") + own + own})
        network.send(ignored);
    EXPECT_FALSE(pollIpxHandshake());

    // Other traffic queued ahead of the call must not keep it from being found in a single poll.
    for (int i = 0; i < 150; ++i)
        network.send(bytes("T|W.."));
    network.send(bytes("TT|T") + other + bytes("L"));
    (void)network.takePackets();
    EXPECT_TRUE(pollIpxHandshake());
    EXPECT_EQ(heard(8), bytes("TY|T") + own + other);
}

TEST_F(Ipx, CarriesOnlyRecordsThatFitAPacket) {
    pair();
    linkSendRecord(Bytes(30, 7));
    // The length byte counts 6 bytes of prefix as well, so 30 bytes of data give 36. The limit of
    // 80 leaves room for 74, and 75 are refused.
    EXPECT_EQ(heard(36), bytes("T|W") + own + Bytes{36} + Bytes(30, 7));
    EXPECT_THROW(linkSendRecord(Bytes(75)), LinkFailure);

    const Bytes data = bytes("T|W") + other;
    // Lengths outside 7 to 80 are dropped: 6 would carry no data and 81 would run past the
    // payload.
    for (const u8 length : {0, 5, 6, 81, 255})
        network.send(data + Bytes{length, 1});
    network.send(bytes("T|W") + own + Bytes{7, 1});
    network.send(bytes("TT|T") + other + bytes("L"));
    // The length is fine, but this datagram has only 37 bytes instead of 110.
    network.sendDatagram(Bytes(30) + data + Bytes{7, 1});
    network.send(data + Bytes{80} + Bytes(74, 2));
    for (int i = 0; i < 74; ++i)
        ASSERT_EQ(linkReceiveByte(), 2);
    // Had one of the packets above been accepted, its byte 1 would have turned up before or after
    // the 74.
    EXPECT_EQ(linkReceiveByte(), std::nullopt);
}

TEST_F(Ipx, KeepsABurstWholeAndFailsOnOneThatOverflows) {
    pair();
    // Every byte of a packet is the packet's number, so the order can be checked: byte 100 must be
    // 100 / 32 = 3.
    const auto send = [&](int count) {
        for (int i = 0; i < count; ++i)
            network.send(bytes("T|W") + other + Bytes{38} + Bytes(32, static_cast<u8>(i)));
    };
    send(200);
    for (int i = 0; i < 200 * 32; ++i)
        ASSERT_EQ(linkReceiveByte(), i / 32);
    // Too many to be held while nobody reads. The loss must come out as a failure, not as a gap in
    // the data.
    send(50'000);
    EXPECT_THROW((void)linkReceiveByte(), LinkFailure);
}

// Only our peer's goodbye to us ends the link, and only once all that it sent before has been read.
TEST_F(Ipx, HangsUpAtThePeersGoodbye) {
    pair();
    // Differs from the peer in a single bit, so the whole id has to be compared.
    const Bytes stranger{static_cast<u8>(other[0] ^ 0x10), own[1]};
    for (const Bytes& ignored : {bytes("TB|T") + stranger + own, bytes("TB|T") + other + other,
                                 bytes("TB|T") + own + own, bytes("TB|X") + other + own})
        network.send(ignored);
    network.send(bytes("T|W") + other + Bytes{8, 1, 2});
    network.send(bytes("TB|T") + other + own);
    // The goodbye has already arrived here, yet both bytes sent before it come out first.
    EXPECT_EQ(linkReceiveByte(), 1);
    EXPECT_EQ(linkReceiveByte(), 2);
    // The failure has to repeat: a second read must not find the link alive again.
    for (int call = 0; call < 2; ++call) {
        try {
            (void)linkReceiveByte();
            ADD_FAILURE() << "no failure";
        } catch (const LinkFailure& failure) {
            EXPECT_EQ(failure.reason, Failure::peerLeft.reason);
        }
    }
}

// A hang-up and a closing tell a peer that is there, once, and that link only; a peer that has gone is not told.
TEST_F(Ipx, SaysGoodbyeOnlyToAPeerThatIsThere) {
    // What reaches the network before a packet of the test's own.
    const auto sentSoFar = [&] {
        // send returns only when its own packet has come back, so whatever went out earlier is in
        // `heard` by then and there is no need to wait. The marker itself is not among the
        // results.
        network.send(bytes("that is all"));
        return network.takePackets();
    };
    const auto hangUp = [] { ipxTransport().hangUp(); };
    // The plus turns the lambda into a plain function pointer, the type closeIpxLink has too.
    for (void (*const leave)() : {+hangUp, closeIpxLink}) {
        ASSERT_TRUE(openIpxLink());
        // The ids are read again for the link just opened, as pair and the comparison below depend
        // on them.
        own = {static_cast<u8>(localLinkId), static_cast<u8>(localLinkId >> 8)};
        other = {static_cast<u8>(~own[0]), own[1]};
        pair();
        (void)sentSoFar();
        leave();
        const std::vector<Bytes> packets = sentSoFar();
        EXPECT_FALSE(packets.empty());
        for (const Bytes& packet : packets)
            EXPECT_EQ(Bytes(packet.begin() + 30, packet.begin() + 38), bytes("TB|T") + own + other);
        // Leaving the same way again, and hanging up after either way, must both stay silent.
        leave();
        hangUp();
        EXPECT_TRUE(sentSoFar().empty()) << "a second time";
    }

    ASSERT_TRUE(openIpxLink());
    hangUp();
    EXPECT_TRUE(sentSoFar().empty()) << "before pairing";
    own = {static_cast<u8>(localLinkId), static_cast<u8>(localLinkId >> 8)};
    other = {static_cast<u8>(~own[0]), own[1]};
    pair();
    network.send(bytes("TB|T") + other + own);
    // The link learns of the peer's goodbye by reading it, so this has to come before the hang-up.
    EXPECT_THROW((void)linkReceiveByte(), LinkFailure);
    (void)sentSoFar();
    hangUp();
    closeIpxLink();
    EXPECT_TRUE(sentSoFar().empty()) << "after the peer's goodbye";
}

} // namespace
} // namespace tavro::test
