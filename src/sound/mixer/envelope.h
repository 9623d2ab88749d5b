// The voices' volume envelopes. Each is a chain of straight segments, so that all the mixer does for a frame is to
// add a delta and count down; the curves and divisions are met only where a segment ends or a register changes.
#pragma once

#include "sound/mixer/voices.h"

#include <algorithm>

namespace tavro {

inline constexpr i32 fullLevel = 127;
inline constexpr i32 highestEnvelopeLevel = 0x7F'FFFF;

// A segment that began at another mixing rate can overshoot.
[[nodiscard]] constexpr i32 levelByte(i32 envelopeLevel) { return std::clamp(envelopeLevel >> 16, 0, fullLevel); }

// Key-on: starts from silence or from full level, as ADSR1, ADSR2 and GAIN ask.
void startEnvelope(unsigned voice);

// Key-off.
void releaseEnvelope(unsigned voice);

// After ADSR1, ADSR2 or GAIN has been given a new value: goes on from the level reached, at the new pace.
void followEnvelopeRegister(unsigned voice, VoiceRegister changed, u8 previousValue);

// When envelopeCount has run out. May end the voice.
void nextEnvelopeSegment(unsigned voice);

// Whether a playing voice could have come to these envelope fields.
[[nodiscard]] bool isValidEnvelope(const Voice& voice);

} // namespace tavro
