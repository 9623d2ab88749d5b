// All that a link peer says: its handshake, the lobby's rounds, its save data and the records of the game. It comes as
// a stream, like a serial line's, or in IPX packets.
#include "base/little_endian.h"
#include "base/text.h"
#include "fuzz/meddler.h"
#include "fuzz/scene.h"
#include "fuzz/target.h"
#include "gui/roms/rom_loading.h"
#include "link/connection.h"
#include "link/handshake.h"
#include "link/ipx_driver.h"
#include "link/ipx_transport.h"
#include "link/lobby.h"
#include "support/link_peer.h"

namespace tavro::fuzz {
namespace {

constexpr std::size_t wishCount = 4;
constexpr std::size_t saveDataSize = 8 * 1024;
constexpr u8 saveDataMarker = 0xE9;
constexpr u16 peerId = 0x3412;

Bytes packet(std::string_view signature, const Bytes& contents) {
    const Bytes payload = Bytes() + bytesOf(signature) + Bytes{lowByte(peerId), highByte(peerId)} + contents;
    return Bytes{static_cast<u8>(payload.size())} + payload;
}

Seeds linkSeeds() {
    const Bytes offer = Bytes{0x0A} + bytesOf("game.smc") + Bytes{0, 0x01};
    const Bytes start{0x01, 0x1E, 0xE6};
    const Bytes game = Bytes{0x00, 0x06, 1, 2, 3} + bytesOf("GO") + Bytes{0, 0x08, 0xFE, 0xFD};
    const Bytes talks[] = {
        Bytes{0x02} + bytesOf("HELLO\r\n\b") + Bytes{0, 0x05, 0x07, 0x14, 19, 0x0C, 0x0D, 0x28},
        Bytes{0x0A} + bytesOf("../config") + Bytes{0, 0x01, 0x02} + Bytes(250, 'W') + Bytes{0},
        Bytes{0x14, 1} + offer + start + game + Bytes{0x1E} + start,
        Bytes{0x29} + offer + Bytes{saveDataMarker} + start + game,
        Bytes{0x2A} + offer + Bytes{0xEA} + start + game,
        Bytes{0x01, 0x01, 0x0B} + start + game, // accepts our offer
    };

    Seeds seeds;
    for (const Bytes& talk : talks) {
        const u8 wish = &talk == std::end(talks) - 1 ? 0x0A : 0x01;
        const Bytes wishes{wish, 0x01, 0x01, 0x01};
        seeds.push_back(Bytes{0} + wishes + link::makeLinkHandshake(true, LinkState::dialTerminal) + talk);

        Bytes packets = packet("TT|T", {'L'});
        const Bytes stream = link::makeLinkHandshake(true, LinkState::ipxTerminal) + talk;
        for (Input rest(stream); !rest.empty();) {
            const ByteView part = rest.take(40);
            packets = packets + packet("T|W", Bytes{static_cast<u8>(6 + part.size())} + part);
        }
        seeds.push_back(Bytes{1} + wishes + packets);
        // Then the peer hangs up. Our identity is 0 at the start of every run.
        if (&talk == std::begin(talks))
            seeds.push_back(Bytes{1} + wishes + packets + packet("TB|T", {0, 0}));
    }
    return seeds;
}

// The save data is not part of the input, where it would swallow most mutations.
void connectByStream(ByteView stream) {
    static test::LinkPeer peer;
    for (const u8 byte : stream) {
        const bool sendsSaveData = byte == saveDataMarker && peer.unread.size() < saveDataSize;
        peer.feed(Bytes(sendsSaveData ? 1 + saveDataSize : 1, byte));
    }
}

// Each payload follows its length.
void connectByPackets(Input input) {
    constexpr std::size_t ipxHeaderSize = 30;
    while (!input.empty()) {
        Bytes datagram = Bytes(ipxHeaderSize, 0xEE) + input.take(input.byte());
        datagram.resize(std::max(datagram.size(), ipxHeaderSize + sizeof(link::IpxPayload)));
        link::ipxReceiveCallback(datagram);
    }
    if (link::pollIpxHandshake())
        link::linkTransport = &link::ipxTransport();
}

// The terminal's steps up to here take seconds, and hear nothing of the peer.
void shakeHands(LinkState terminal) {
    link::HandshakeReader handshake(true);
    while (const std::optional<u8> byte = link::linkReceiveByte()) {
        if (const std::optional<LinkState> peerTerminal = handshake.take(*byte)) {
            link::agreement.playerSlotOwners =
                link::firstSlotOwners(terminal, *peerTerminal, link::localLinkId, link::peerLinkId);
            gui::openGuiWindow(gui::WindowId::link);
            return link::openLobby();
        }
    }
}

// What our own user asks for meanwhile.
void wish(u8 byte, const std::string& folder) {
    using enum link::LobbyCommand;
    const auto command = static_cast<link::LobbyCommand>(byte);
    link::wishes.lobbyChatText = "HELLO";
    if (command == offerRom)
        gui::offerOrLoadRom({folder, "game.smc"});
    else if (std::ranges::count(std::array{chat, togglePlayer1, latency, noSaveData, sendersSaveData}, command))
        link::wishes.lobbyCommandToSend = command;
}

void playLink(Scene& scene, Input input) {
    const bool overIpx = input.byte() % 2;
    const ByteView wishes = input.take(wishCount);
    scene.folder.write("game.smc", makeQuietGame());
    scene.inGui([&] {
        overIpx ? connectByPackets(input) : connectByStream(input.rest());
        link::guarded([&] { shakeHands(overIpx ? LinkState::ipxTerminal : LinkState::answerTerminal); });
    });
    for (const u8 byte : wishes)
        scene.then([&, byte] { wish(byte, scene.folder.path()); });
    // Sending the save data takes a quarter of a second. Once the link is down there is nothing more to see.
    for (int frame = 0; frame < 40; ++frame) {
        scene.then([] {
            if (!session.linked())
                platform::requestQuit();
        });
    }
    scene.play({});
    for (const std::string& name : scene.folder.list()) {
        if (name != "config" && !name.starts_with("game."))
            fail("the peer had a file written: " + name);
    }
}

} // namespace

const Target linkTarget{"link", linkSeeds, playLink};

} // namespace tavro::fuzz
