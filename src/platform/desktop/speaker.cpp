#include "platform/desktop/speaker.h"

#include <cmath>

namespace tavro::platform {

bool Speaker::start(int rate, int channels) {
    // The card starts again after every visit to the GUI; a device that could not be had is asked for again only in
    // another format, so that the audio library's complaints come once.
    if (rate == format.freq && channels == format.channels && (device || openFailed))
        return device != 0;
    close();
    format.freq = rate;
    format.format = AUDIO_S16SYS;
    format.channels = static_cast<u8>(channels);
    format.samples = static_cast<u16>(std::ceil(rate * deviceBufferSeconds));
    reserve = AudioReserve(rate, channels);
    // No change is allowed: SDL 2.26 overruns its own buffer when a driver is let round the size up.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        device = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
    SDL_PauseAudioDevice(device, 0);
    openFailed = device == 0;
    return device != 0;
}

void Speaker::close() {
    if (device)
        SDL_CloseAudioDevice(device);
    device = 0;
}

void Speaker::play(std::span<const i16> samples) {
    if (!device)
        return;
    const std::size_t backlog = SDL_GetQueuedAudioSize(device) / sizeof(i16) / format.channels;
    if (const std::vector<i16> admitted = reserve.admit(samples, backlog); !admitted.empty())
        SDL_QueueAudio(device, admitted.data(), static_cast<u32>(admitted.size() * sizeof(i16)));
}

} // namespace tavro::platform
