// The desktop window: every screen mode at 4:3, as large as fits, with sharp pixels.
#pragma once

#include "platform/display.h"
#include "platform/input.h"

#include <SDL.h>
#include <memory>

namespace tavro::platform {

class Window {
public:
    // Throws std::runtime_error when there is no display.
    Window();

    void paint();

    // The pixel of the 256x224 picture under a point of the window.
    [[nodiscard]] PointerPosition pictureAt(int x, int y) const;

private:
    template <class T>
    using Owned = std::unique_ptr<T, void (*)(T*)>;

    void open();
    void useRenderer(u32 flags);
    void fitTexture(Owned<SDL_Texture>& texture, int access, int width, int height, SDL_ScaleMode scaling);

    Picture picture;
    Owned<SDL_Window> window{nullptr, SDL_DestroyWindow};
    Owned<SDL_Renderer> renderer{nullptr, SDL_DestroyRenderer};
    Owned<SDL_Texture> screen{nullptr, SDL_DestroyTexture};
    Owned<SDL_Texture> enlarged{nullptr, SDL_DestroyTexture};
    bool accelerated = false;
};

} // namespace tavro::platform
