#include "platform/desktop/speaker.h"

#include <array>
#include <bit>

namespace tavro::platform {

namespace {

// What should still be queued when the next block arrives: enough to ride out a late frame.
constexpr double cushionSeconds = 0.030;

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
    format.samples = static_cast<u16>(std::bit_floor(static_cast<unsigned>(rate / 60)));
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
    } else if (backlog > 3 * cushion) {
        return; // a burst after a stall: better lost than late from now on
    }

    // The card follows our clock and the device its own. One frame more or less in a block keeps them together.
    averageBacklog += (backlog - averageBacklog) / 32;
    if (averageBacklog > cushion * 1.2)
        samples = samples.subspan(channels);
    else if (averageBacklog < cushion * 0.8)
        queue(samples.first(channels));
    queue(samples);
}

} // namespace tavro::platform
