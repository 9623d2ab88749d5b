// The host's audio device behind the sound card. Without one, the card plays into nothing.
#pragma once

#include "base/types.h"

#include <SDL.h>

namespace tavro::platform {

class Speaker {
public:
    Speaker() = default;
    Speaker(const Speaker&) = delete;
    ~Speaker() { close(); }

    void start(int rate, int channels);
    void play(std::span<const i16> samples);

private:
    void close();
    void queue(std::span<const i16> samples);

    SDL_AudioDeviceID device = 0;
    int rate = 0;
    int channels = 0;
    double averageBacklog = 0; // in frames
};

} // namespace tavro::platform
