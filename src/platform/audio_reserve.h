// Keeps a reserve of sound queued in front of an audio device: enough to ride out a late frame, and no more, since
// all of it is delay. The card follows our clock and the device its own, so the reserve would drift if left alone.
#pragma once

#include "base/types.h"

namespace tavro::platform {

// How much a device should take from its queue at a time. Some drivers pace themselves by sleeping for whole
// milliseconds, and a little over.
inline constexpr double deviceBufferSeconds = 0.0061;

class AudioReserve {
public:
    AudioReserve() = default;
    AudioReserve(int rate, int channels) : rate(rate), channels(channels) {}

    // What to queue for the card's next block, when `backlog` frames are still waiting: the block itself, a slightly
    // longer or shorter one, the block behind a new reserve of silence, or nothing.
    [[nodiscard]] std::vector<i16> admit(std::span<const i16> block, std::size_t backlog);

private:
    int rate = 0;
    int channels = 0;
    double averageBacklog = 0; // in frames
};

} // namespace tavro::platform
