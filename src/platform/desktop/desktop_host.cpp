// The desktop host, on SDL2. The window opens with the first screen mode and goes with the last.
#include "base/little_endian.h"
#include "platform/desktop/controllers.h"
#include "platform/desktop/scan_codes.h"
#include "platform/desktop/speaker.h"
#include "platform/desktop/window.h"
#include "platform/exit.h"
#include "platform/launch.h"
#include "platform/real_time.h"
#include "platform/vga.h"

#include <cstdio>
#include <optional>

namespace tavro::platform {

namespace {

// Some loops poll after every emulated instruction; the window system is not asked that often.
constexpr Duration inputPeriod = std::chrono::microseconds(500);

// The first character of UTF-8 text in ISO 8859-1, or 0.
u8 firstCharacter(const char* text) {
    const u8 lead = text[0];
    if (lead < 0x80)
        return lead;
    // Only the leads 0xC2 and 0xC3 encode 0x80 to 0xFF. For 0xC3 0xA9, the shifted lead cut to 8
    // bits is 0xC0, and with 0x29 that makes 0xE9.
    return lead == 0xC2 || lead == 0xC3 ? static_cast<u8>(lead << 6 | (text[1] & 0x3F)) : 0;
}

struct SdlLibrary {
    SdlLibrary() {
        // Keeps SDL from catching SIGINT and SIGTERM itself. Hints are set before SDL_Init, which
        // acts on them.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0"); // buttons count by position on every pad
        SDL_Init(SDL_INIT_GAMECONTROLLER);
    }
    SdlLibrary(const SdlLibrary&) = delete;
    ~SdlLibrary() { SDL_Quit(); }
};

// The window exists only between paints that find a screen mode, so everything else that uses it
// has to test for it first.
class DesktopHost final : public Host {
public:
    Duration time() override { return realTime.time(); }
    void sleepUntil(Duration time) override { realTime.sleepUntil(time); }
    SystemDate date() override { return RealTime::date(); }
    const char* broadcastAddress() override { return "255.255.255.255"; }

    void gatherInput() override {
        // After a read at 1000 microseconds, a call at 1400 returns at once and one at 1500 reads
        // again.
        if (now() - lastInput < inputPeriod)
            return;
        lastInput = now();
        handleEvents();
    }

    void paint() override {
        if (consoleActive()) {
            window.reset();
            return;
        }
        if (!window)
            openWindow();
        window->paint();
    }

    void captureMouse(bool captured) override {
        // Remembered even without a window; openWindow() applies it once there is one.
        mouseCaptured = captured;
        if (window)
            SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
    }

    bool startAudio(int rate, int channels) override { return speaker.start(rate, channels); }
    void playAudio(std::span<const i16> samples) override { speaker.play(samples); }

private:
    void openWindow() {
        try {
            window.emplace();
        } catch (const std::runtime_error& error) {
            // The reason goes to standard error before exitWithError switches the mode.
            std::fprintf(stderr, "tavro: %s\n", error.what());
            exitWithError("");
        }
        captureMouse(mouseCaptured);
    }

    // A key stroke is held back until the next event, in case that is the text it types. Pressing
    // A gives a key event, then a text event: the first is held, the second fills in its
    // character, and one stroke is queued with both. Flushing before any other event keeps the
    // input in order.
    void handleEvents() {
        for (SDL_Event event; SDL_PollEvent(&event);) {
            // What a key types arrives as an event of its own, just after the key's.
            if (event.type == SDL_TEXTINPUT && pendingStroke)
                pendingStroke->character = firstCharacter(event.text.text);
            flushStroke();
            handleEvent(event);
        }
        // No more events are waiting, so a stroke still held goes out without a character.
        flushStroke();
        controllers.read();
    }

    void flushStroke() {
        if (pendingStroke)
            queueInput(*pendingStroke);
        pendingStroke.reset();
    }

    void handleEvent(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT: requestQuit(); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The right arrow is 0xE04D: code 0x4D with the extended flag set. A key with code 0
            // is dropped.
            if (const u16 code = scanCodeOf(event.key.keysym.scancode))
                pendingStroke = {lowByte(code), highByte(code) != 0, event.type == SDL_KEYDOWN};
            break;
        case SDL_MOUSEMOTION:
            // A captured mouse reports how far it moved, a free one where it points in the
            // picture.
            if (mouseCaptured)
                queueInput(MouseMotion{event.motion.xrel, event.motion.yrel});
            else if (window)
                queueInput(window->pictureAt(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (const u8 button = event.button.button; button == SDL_BUTTON_LEFT || button == SDL_BUTTON_RIGHT)
                queueInput(ButtonChange{button == SDL_BUTTON_LEFT ? leftButton : rightButton,
                                        event.type == SDL_MOUSEBUTTONDOWN});
            break;
        // Here `which` is a device index. Removal needs no case, since Controllers::read() finds
        // detached devices itself.
        case SDL_CONTROLLERDEVICEADDED: controllers.plugIn(event.cdevice.which); break;
        default: break;
        }
    }

    // Declared first, so it is destroyed last: SDL_Quit runs after the window and the speaker have
    // gone.
    SdlLibrary library;
    RealTime realTime;
    std::optional<Window> window;
    Speaker speaker;
    Controllers controllers;
    std::optional<KeyStroke> pendingStroke;
    Duration lastInput{};
    bool mouseCaptured = false;
};

} // namespace

// This host takes nothing from the arguments and leaves them as they are.
std::unique_ptr<Host> createHost(std::vector<std::string>&) { return std::make_unique<DesktopHost>(); }

} // namespace tavro::platform
