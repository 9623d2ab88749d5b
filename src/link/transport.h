// The stream of bytes between the two machines, over whichever transport connects them, and every wait for it.
// Nothing that the peer sends is trusted, and no wait lasts for ever: what goes wrong is thrown as a LinkFailure.
#pragma once

#include "platform/clock.h"

#include <optional>
#include <string>
#include <string_view>

namespace tavro::link {

// Whoever catches one hangs up and shows the reason.
struct LinkFailure {
    std::string_view reason;
};

namespace Failure {
inline constexpr LinkFailure timeOut{"PAS DE REPONSE"};
inline constexpr LinkFailure badData{"DONNEES INVALIDES"};
inline constexpr LinkFailure overflow{"DONNEES PERDUES"};
inline constexpr LinkFailure noCarrier{"PAS DE PORTEUSE"};
inline constexpr LinkFailure loadFailed{"ROM ILLISIBLE"};
inline constexpr LinkFailure peerLeft{"L'AUTRE A RACCROCHE"};
} // namespace Failure

// This base is no transport at all: it drops what is sent, and nothing arrives. A test that derives from it can be
// the peer.
class Transport {
public:
    virtual ~Transport() = default;

    // A record is what a network carries as one packet.
    virtual void sendRecord(ByteView /*record*/) {}
    // Never waits.
    [[nodiscard]] virtual std::optional<u8> receiveByte() { return std::nullopt; }

    [[nodiscard]] virtual bool hasCarrier() { return true; }
    // Also tells the peer, as far as the transport can.
    virtual void hangUp() {}
};

inline Transport noTransport;
inline Transport* linkTransport = &noTransport;

inline void linkSendRecord(const Bytes& record) { linkTransport->sendRecord(record); }
[[nodiscard]] inline std::optional<u8> linkReceiveByte() { return linkTransport->receiveByte(); }

// How long the peer may take, in frames of the game: to begin a record, and for each further byte of it.
enum class Patience { record = 900, byte = 480 };

// Counts elapsed time, so it serves the GUI and the game alike.
class Deadline {
public:
    explicit Deadline(platform::Duration span) : end(platform::now() + span) {}
    explicit Deadline(Patience patience);

    [[nodiscard]] bool passed() const { return platform::now() >= end; }
    // Lets a moment go by, or fails.
    void wait() const;

private:
    platform::Duration end;
};

[[nodiscard]] u8 awaitByte(Patience patience = Patience::byte);

// One of many bytes that must all be there by `deadline`: a peer that drips them cannot hold us for hours.
[[nodiscard]] u8 awaitByteBy(const Deadline& deadline);

// A text up to its zero. One that is far longer than any field of the link is a failure.
[[nodiscard]] std::string awaitText();

// Drops every byte before `marker`.
void awaitMarker(u8 marker, const Deadline& deadline);

// With its zero.
void appendText(Bytes& record, std::string_view text);

} // namespace tavro::link
