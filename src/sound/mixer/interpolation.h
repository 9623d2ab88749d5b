// The DSP's four-point Gaussian interpolation between the samples of a voice.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

// The DSP's bell curve from its foot to its peak. The four points that go with one phase add up to about 2048.
[[nodiscard]] std::array<i16, 512> gaussianCurve();

inline constexpr std::size_t interpolationReach = 4;

// For each of the 256 phases between two samples, the weights of four samples from the oldest to the newest.
using GaussTable = std::array<std::array<i16, interpolationReach>, 256>;
extern const GaussTable gaussTable;

// A value that moves by a fixed step from frame to frame beside the position, as a voice's envelope level does. The
// upper halves of its values are wanted for the same frames.
struct Ramp {
    u32 start;
    u32 step;
    i16* upperHalves;
};

// The plain rule for one frame at `position`, within the current block: its sample, window[index + 3], and the three
// before it, weighed by the curve at the position's phase.
[[nodiscard]] i16 interpolateFrame(const i16* window, u32 position);

// Four frames at a time from `position` on, `step` apart, into `out`: `frames` of them rounded up to a whole four.
// A position's bits 24-29 pick the oldest of its four samples, window[index] to window[index + 3], and bits 16-23 the
// phase; the window holds 67 samples. The frames beyond `frames`, which may lie past the window's end, are read
// within it.
void interpolateFrames(const i16* window, u32 position, u32 step, std::size_t frames, i16* out, Ramp ramp);

} // namespace tavro
