// The host's audio device behind the sound card. Without one, the card plays into nothing.
#pragma once

#include "platform/audio_reserve.h"

#include <SDL.h>

namespace tavro::platform {

class Speaker {
public:
    Speaker() = default;
    Speaker(const Speaker&) = delete;
    ~Speaker() { close(); }

    // False when no device could be opened.
    bool start(int rate, int channels);
    void play(std::span<const i16> samples);

private:
    void close();

    SDL_AudioDeviceID device = 0;
    bool openFailed = false; // in `format`
    SDL_AudioSpec format{};
    AudioReserve reserve;
};

} // namespace tavro::platform
