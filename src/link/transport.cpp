/*
 * Turns the transport's byte reads, which do not wait, into waits that end with a result or a
 * thrown LinkFailure. Between tries a Deadline sleeps for a moment.
 */
#include "link/transport.h"

#include "core/scheduler/scheduler.h"

namespace tavro::link {

namespace {

using namespace std::chrono_literals;

constexpr platform::Duration moment = 1ms;
constexpr std::size_t longestText = 255;

} // namespace

Deadline::Deadline(Patience patience)
    : Deadline(platform::Duration(1s) * static_cast<int>(patience) / scheduler.framesPerSecond()) {}

// The sleep also polls, and that is what moves now() on towards `end`.
void Deadline::wait() const {
    if (passed())
        throw Failure::timeOut;
    platform::sleepFor(moment);
}

u8 awaitByte(Patience patience) {
    for (const Deadline deadline(patience);; deadline.wait()) {
        if (const std::optional<u8> byte = linkReceiveByte())
            return *byte;
    }
}

// The byte gets its own patience once the shared deadline has been tested, so the total can
// overrun by one byte's wait.
u8 awaitByteBy(const Deadline& deadline) {
    if (deadline.passed())
        throw Failure::timeOut;
    return awaitByte();
}

std::string awaitText() {
    const Deadline deadline(Patience::record);
    std::string text;
    while (const u8 byte = awaitByteBy(deadline)) {
        if (text.size() == longestText)
            throw Failure::badData;
        text += static_cast<char>(byte);
    }
    return text;
}

// The time runs whether bytes come or not: a peer that never stops talking is no better than a silent one.
void awaitMarker(u8 marker, const Deadline& deadline) {
    // A flood is drained 256 bytes at a time, so that the deadline is still tested between
    // batches.
    constexpr int mostDroppedAtATime = 256;
    for (;; deadline.wait()) {
        std::optional<u8> byte;
        for (int dropped = 0; dropped < mostDroppedAtATime && (byte = linkReceiveByte()); ++dropped) {
            if (byte == marker)
                return;
        }
    }
}

void appendText(Bytes& record, std::string_view text) {
    record.insert(record.end(), text.begin(), text.end());
    record.push_back(0);
}

} // namespace tavro::link
