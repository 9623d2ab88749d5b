#include "platform/audio_reserve.h"

#include <algorithm>
#include <cmath>

namespace tavro::platform {

namespace {

// A note has waited up to two of the card's blocks before it gets here, and the device adds a buffer or two. With
// this reserve that comes to under 100 ms, except with the 40 ms blocks of 8000 Hz in mono.
constexpr double reserveSeconds = 0.026;

// A backlog within this share of the wanted one is left alone; beyond it, blocks are stretched or squeezed, the more
// the further off it is.
constexpr double toleratedError = 0.1;
constexpr double stretchPerError = 0.04;
constexpr double blocksAveraged = 16;

// Both ends stay as they are, so blocks still join without a click.
std::vector<i16> stretched(std::span<const i16> samples, std::size_t channels, std::size_t newFrames) {
    const std::size_t lastFrame = samples.size() / channels - 1;
    std::vector<i16> result(newFrames * channels);
    for (std::size_t index = 0; index < result.size(); ++index) {
        const double position = static_cast<double>(index / channels * lastFrame) / (newFrames - 1);
        const std::size_t frame = std::min(static_cast<std::size_t>(position), lastFrame - 1);
        const auto around = samples.subspan(frame * channels + index % channels);
        result[index] = static_cast<i16>(std::lerp(around[0], around[channels], position - frame));
    }
    return result;
}

} // namespace

std::vector<i16> AudioReserve::admit(std::span<const i16> block, std::size_t backlog) {
    const std::size_t frames = block.size() / channels;
    const double wanted = rate * reserveSeconds;
    if (backlog == 0) {
        averageBacklog = wanted;
        std::vector<i16> samples(static_cast<std::size_t>(wanted) * channels);
        samples.insert(samples.end(), block.begin(), block.end());
        return samples;
    }
    // A burst after a stall: better lost than late from now on.
    if (backlog > 3 * wanted)
        return {};

    averageBacklog += (backlog - averageBacklog) / blocksAveraged;
    const double error = 1 - averageBacklog / wanted;
    const double excess = error - std::clamp(error, -toleratedError, toleratedError);
    const long extraFrames = std::lround(frames * excess * stretchPerError);
    if (extraFrames == 0)
        return {block.begin(), block.end()};
    return stretched(block, channels, frames + extraFrames);
}

} // namespace tavro::platform
