// The first half of mixing a voice: stepping through its sample and its envelope for one block of output.
#pragma once

#include "sound/mixer/mixer.h"

namespace tavro {

// A voice's sample and envelope level at each frame, before its volumes.
struct VoiceTrack {
    std::array<i16, mixBufferLength> samples;
    std::array<i16, mixBufferLength> levels; // not yet held to 0-127
};

// Advances the voice by one block. The track is silent from where the voice ends, and beyond the block.
void playVoice(unsigned voice, VoiceTrack& track);

} // namespace tavro
