// Volumes, levels and filter taps are all factors in 128ths.
#pragma once

#include "base/types.h"

namespace tavro {

// Rounds down. The product wraps at 32 bits, which only a runaway echo reaches.
[[nodiscard]] constexpr i32 scaleByVolume(i32 value, i32 volume) {
    return static_cast<i32>(static_cast<u32>(value) * static_cast<u32>(volume)) >> 7;
}

struct StereoVolume {
    u8 left = 0;
    u8 right = 0;
};

// MVOL and EVOL, times the user's volume.
struct MixerVolumes {
    StereoVolume master;
    StereoVolume echo;
};

inline MixerVolumes mixerVolumes;

} // namespace tavro
