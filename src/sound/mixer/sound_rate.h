// The user's choice of output rate, channels and volume, and what the mixer and the card derive from it.
#pragma once

#include "base/types.h"

namespace tavro {

struct SoundRate {
    u16 cardRate8Bit;
    u8 monoTimeConstant;
    u8 stereoTimeConstant; // an 8-bit card plays stereo at the three lowest rates only
    u16 cardRate16Bit;
    u16 monoBlockValues;
    u16 stereoBlockValues;
};

inline constexpr unsigned maxSamplesPerHalf = 900;

// The output format as of the last setupSoundRate().
struct SoundFormat {
    SoundRate rate{};
    bool stereo = false;
    u32 mixingRate = 8000;    // what pitches and times are computed for
    u32 samplesPerHalf = 320; // values in a mixed block, two to a frame in stereo

    [[nodiscard]] unsigned channels() const { return stereo ? 2 : 1; }
    [[nodiscard]] unsigned framesPerBlock() const { return samplesPerHalf / channels(); }
};

inline SoundFormat soundFormat;

// Takes up the rate, stereo and raised-pitch options. The card must be stopped.
void setupSoundRate();

// The user's volume as a factor in 128ths. It follows the option by itself; see reapplyVolumes().
[[nodiscard]] u8 masterVolumeScale();

// For the volume keys: makes the new level heard and shows it on the message line.
void applyVolumeLevel();

} // namespace tavro
