#include "platform/desktop/window.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace tavro::platform {

namespace {

// SDL falls back on these, which show nothing, when it finds no display.
bool videoIsInvisible() {
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    return (driver == "offscreen" || driver == "dummy" || driver == "evdev") && !SDL_getenv("SDL_VIDEODRIVER");
}

bool openGlIsEmulated() {
    if (!SDL_GL_GetCurrentContext())
        return false;
    constexpr unsigned glRenderer = 0x1F01;
    const auto glGetString = reinterpret_cast<const char* (*)(unsigned)>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = glGetString ? glGetString(glRenderer) : nullptr;
    return name && (SDL_strstr(name, "llvmpipe") || SDL_strstr(name, "softpipe"));
}

SDL_Rect monitorWithin(int width, int height) {
    const int monitorWidth = std::max(std::min(width, height * 4 / 3), 4);
    const int monitorHeight = monitorWidth * 3 / 4;
    return {(width - monitorWidth) / 2, (height - monitorHeight) / 2, monitorWidth, monitorHeight};
}

} // namespace

Window::Window() {
    // Without either of these Wayland cannot be reached, and its library would complain on the console.
    if (!SDL_getenv("XDG_RUNTIME_DIR") && !SDL_getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || videoIsInvisible())
        throw std::runtime_error("there is no display to open a window on");
    open();
    useRenderer(0);
    // With no graphics card behind it, OpenGL takes a whole core for what SDL's own scaler does with a tenth.
    if (openGlIsEmulated() && SDL_GetCurrentVideoDriver() == std::string_view("x11")) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        useRenderer(SDL_RENDERER_SOFTWARE);
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.get(), &info);
    accelerated = (info.flags & SDL_RENDERER_ACCELERATED) && (info.flags & SDL_RENDERER_TARGETTEXTURE);
    SDL_SetWindowMinimumSize(window.get(), 320, 240);
    SDL_ShowCursor(SDL_DISABLE); // the GUI draws its own
}

// One window for the program's whole life: a close sent to a window that is then replaced would be lost. So it is
// made ready for OpenGL from the start, as SDL would otherwise replace it to give it an OpenGL renderer.
void Window::open() {
    SDL_Rect desktop{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &desktop);
    const int height = std::clamp(desktop.h * 9 / 10 / 240, 2, 4) * 240;
    for (const u32 flags : {u32{SDL_WINDOW_OPENGL}, u32{0}}) {
        window.reset(SDL_CreateWindow("TAVRO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, height * 4 / 3, height,
                                      flags | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        if (window)
            return;
    }
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
}

void Window::useRenderer(u32 flags) {
    renderer.reset();
    renderer.reset(SDL_CreateRenderer(window.get(), -1, flags));
    if (!renderer)
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
}

void Window::fitTexture(Owned<SDL_Texture>& texture, int access, int width, int height, SDL_ScaleMode scaling) {
    int oldWidth = 0, oldHeight = 0;
    if (texture)
        SDL_QueryTexture(texture.get(), nullptr, nullptr, &oldWidth, &oldHeight);
    if (oldWidth == width && oldHeight == height)
        return;
    texture.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGB888, access, width, height));
    SDL_SetTextureScaleMode(texture.get(), scaling);
}

void Window::paint() {
    scanOut(picture);
    fitTexture(screen, SDL_TEXTUREACCESS_STREAMING, picture.width, picture.height, SDL_ScaleModeNearest);
    SDL_UpdateTexture(screen.get(), nullptr, picture.pixels.data(), picture.width * static_cast<int>(sizeof(u32)));

    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer.get(), &width, &height);
    const SDL_Rect monitor = monitorWithin(width, height);

    // Whole multiples first, then smoothly the small rest of the way: pixels stay sharp and equally large.
    SDL_Texture* source = screen.get();
    if (accelerated && (monitor.w % picture.width != 0 || monitor.h % picture.height != 0)) {
        const auto roundUp = [](int size, int step) { return (size + step - 1) / step * step; };
        fitTexture(enlarged, SDL_TEXTUREACCESS_TARGET, roundUp(monitor.w, picture.width),
                   roundUp(monitor.h, picture.height), SDL_ScaleModeLinear);
        if (enlarged && SDL_SetRenderTarget(renderer.get(), enlarged.get()) == 0) {
            SDL_RenderCopy(renderer.get(), screen.get(), nullptr, nullptr);
            SDL_SetRenderTarget(renderer.get(), nullptr);
            source = enlarged.get();
        }
    }
    SDL_RenderClear(renderer.get());
    SDL_RenderCopy(renderer.get(), source, nullptr, &monitor);
    SDL_RenderPresent(renderer.get());
}

PointerPosition Window::pictureAt(int x, int y) const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window.get(), &width, &height);
    const SDL_Rect monitor = monitorWithin(width, height);
    const double screenX = (x - monitor.x + 0.5) * picture.width / monitor.w;
    const double screenY = (y - monitor.y + 0.5) * picture.height / monitor.h;
    return {static_cast<int>(std::floor((screenX - pictureArea.x) * 256 / pictureArea.width)),
            static_cast<int>(std::floor((screenY - pictureArea.y) * 224 / pictureArea.height))};
}

} // namespace tavro::platform
