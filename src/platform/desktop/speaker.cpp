#include "platform/desktop/speaker.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavro::platform {

namespace {

// What should still be queued when the next block arrives: enough to ride out a late frame.
constexpr double cushionSeconds = 0.030;

// What the device takes at a time. Some drivers pace themselves by sleeping for whole milliseconds, and a little over.
constexpr double deviceBufferSeconds = 0.0151;

// The card follows our clock and the device its own. A backlog within this share of the cushion is left alone;
// beyond it, blocks are stretched or squeezed, the more the further off it is.
constexpr double toleratedError = 0.15;
constexpr double stretchPerError = 0.04;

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

void Speaker::start(int newRate, int newChannels) {
    if (device && newRate == rate && newChannels == channels)
        return;
    close();
    rate = newRate;
    channels = newChannels;
    SDL_AudioSpec format{};
    format.freq = rate;
    format.format = AUDIO_S16SYS;
    format.channels = static_cast<u8>(channels);
    format.samples = static_cast<u16>(std::ceil(rate * deviceBufferSeconds));
    // No change of size is allowed: SDL 2.26 would round it up for some drivers, and overrun its own buffer.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        device = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
    SDL_PauseAudioDevice(device, 0);
}

void Speaker::close() {
    if (device)
        SDL_CloseAudioDevice(device);
    device = 0;
}

void Speaker::queue(std::span<const i16> samples) {
    SDL_QueueAudio(device, samples.data(), static_cast<u32>(samples.size_bytes()));
}

void Speaker::play(std::span<const i16> samples) {
    if (!device || samples.empty())
        return;
    const double cushion = rate * cushionSeconds;
    const double backlog = static_cast<double>(SDL_GetQueuedAudioSize(device)) / sizeof(i16) / channels;
    if (backlog == 0) {
        const std::array<i16, 2> silence{};
        for (int frame = 0; frame < cushion; ++frame)
            queue(std::span(silence).first(channels));
        averageBacklog = cushion;
    } else if (backlog > 2.5 * cushion) {
        return; // a burst after a stall: better lost than late from now on
    }

    averageBacklog += (backlog - averageBacklog) / 16;
    const double error = 1 - averageBacklog / cushion;
    const double excess = error - std::clamp(error, -toleratedError, toleratedError);
    const std::size_t frames = samples.size() / channels;
    if (const long extraFrames = std::lround(frames * excess * stretchPerError); extraFrames != 0)
        queue(stretched(samples, channels, frames + extraFrames));
    else
        queue(samples);
}

} // namespace tavro::platform
