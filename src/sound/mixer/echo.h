// The echo: a delay ring with feedback and an 8-tap filter. The ring is the mixer's own, at the mixing rate; the
// one that a game sets aside in sound RAM is not touched.
#pragma once

#include "sound/mixer/mixer.h"

namespace tavro {

using EchoFirTaps = std::array<i32, 8>;

// With these taps the filter is left out.
inline constexpr EchoFirTaps unfilteredEcho{127};

struct EchoSettings {
    u32 echoLength = 0; // in frames
    i32 echoFeedback = 0;
    EchoFirTaps echoFirTaps = unfilteredEcho;
};

inline EchoSettings echoSettings;

// Whether both the user and the game want it.
[[nodiscard]] bool isEchoOn();

// From EDL and the mixing rate.
void updateEchoLength();

void clearEcho();

// The sum of the voices that feed the echo, laid out as mixBuffer.
inline MixBuffer echoSendBuffer{};

// Adds the echo to mixBuffer and feeds echoSendBuffer into the ring.
void mixEcho();

} // namespace tavro
