// The other machine of a link, inside the test's own process: it says whatever it is fed, and keeps what it is sent.
// Waits for it pass in virtual time.
//
//     LinkPeer peer;
//     link::openLobby();
//     peer.feed({0x02, 'H', 'I', 0});
//     link::guarded(link::pollLobby); // or link::exchangeLinkFrame, in the game
#pragma once

#include "link/transport.h"

#include <deque>
#include <utility>

namespace tavro::test {

class LinkPeer final : public link::Transport {
public:
    LinkPeer() { link::linkTransport = this; }
    ~LinkPeer() override { link::linkTransport = &link::noTransport; }

    void feed(const Bytes& bytes) { unread.insert(unread.end(), bytes.begin(), bytes.end()); }
    [[nodiscard]] std::vector<Bytes> takeRecords() { return std::exchange(records, {}); }

    std::deque<u8> unread;
    bool carrier = true;

private:
    void sendRecord(ByteView record) override { records.emplace_back(record.begin(), record.end()); }
    bool hasCarrier() override { return carrier; }

    std::optional<u8> receiveByte() override {
        if (unread.empty())
            return std::nullopt;
        const u8 byte = unread.front();
        unread.pop_front();
        return byte;
    }

    std::vector<Bytes> records;
};

} // namespace tavro::test
