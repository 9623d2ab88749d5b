// The host's game controllers. A new one takes the first free place in `hostPads`.
#pragma once

#include "platform/pads.h"

#include <SDL.h>

namespace tavro::platform {

class Controllers {
public:
    void plugIn(int deviceIndex);
    void read();

private:
    std::array<SDL_GameController*, hostPads.size()> devices{};
};

} // namespace tavro::platform
