/*
 * Turns key states, typed characters and player 1's pad into one KeyInput a frame, then offers it
 * to one receiver. Characters come from the system's buffer, navigation from the key states, with
 * an auto-repeat timed by timers.guiKeyRepeatTimer. The repeating key and its next delay are kept
 * from frame to frame. An open pull-down gets everything; otherwise the top window comes first,
 * and its controls get only what it declines.
 */
#include "gui/input/keyboard.h"

#include "core/keyboard.h"
#include "gui/canvas/font_text.h"
#include "gui/input/interrupts.h"
#include "gui/menus.h"
#include "gui/session.h"
#include "platform/console.h"
#include "settings/config.h"
#include "settings/gui_settings.h"
#include "shell/input/controllers.h"
#include "shell/input/joysticks.h"

#include <utility>

namespace tavro::gui {

namespace {

constexpr u32 firstRepeatTicks = 10;
constexpr u32 nextRepeatTicks = 2;
constexpr u8 framesWithoutPadB = 5;

// A key, or a button of player 1's pad, that navigates. Of several that are held, the first listed wins.
struct Source {
    Navigation navigation;
    KeyCode key = Key::none;
    std::optional<PadButton::Index> button = {};

    // Looked up on each call, so a change of the mapping or the setting counts at once. With the
    // pad switched off its entries yield Key::none.
    [[nodiscard]] KeyCode code() const {
        return !button ? key : guiSettings.joypadControlsGui ? options.keyMapPlayer1[*button] : Key::none;
    }
};

constexpr Source sources[] = {
    {Navigation::up, Key::up},
    {Navigation::down, Key::down},
    {Navigation::left, Key::left},
    {Navigation::right, Key::right},
    {Navigation::home, Key::home},
    {Navigation::end, Key::end},
    {Navigation::pageDown, Key::pageDown},
    {Navigation::pageUp, Key::pageUp},
    {Navigation::escape, Key::escape},
    {Navigation::enter, Key::enter},
    {.navigation = Navigation::up, .button = PadButton::up},
    {.navigation = Navigation::down, .button = PadButton::down},
    {.navigation = Navigation::left, .button = PadButton::left},
    {.navigation = Navigation::right, .button = PadButton::right},
    {.navigation = Navigation::pageUp, .button = PadButton::l},
    {.navigation = Navigation::pageDown, .button = PadButton::r},
    {.navigation = Navigation::escape, .button = PadButton::b},
    {.navigation = Navigation::enter, .button = PadButton::a},
};

KeyCode guiKeyRepeatKey = Key::none;
u32 guiKeyRepeatDelay = firstRepeatTicks;

// Empties the buffer, so of several characters typed in one frame the last counts. An extended key
// arrives as 0 and then a scan code; the up arrow's is 0x48, which would pass for 'H' if it were
// not read here.
char lastTypedCharacter() {
    char character = 0;
    while (platform::keyAvailable()) {
        if (const u8 typed = platform::waitKey())
            character = fontCharacter(typed);
        else
            platform::waitKey(); // the scan code of an extended key
    }
    return character;
}

// One that has just gone down, or else the one that is being held.
const Source* activeSource() {
    for (const Source& source : sources)
        if (consumeKey(source.code())) {
            guiKeyRepeatDelay = firstRepeatTicks;
            return &source;
        }
    // Only the key found last can repeat. With left held, a tap on up ends left's repeat until
    // left is pressed again.
    for (const Source& source : sources)
        if (source.code() == guiKeyRepeatKey && keyHeld(guiKeyRepeatKey))
            return &source;
    return nullptr;
}

Navigation readNavigation() {
    guiPadNavigationState = 0;
    if (guiSettings.joypadControlsGui)
        pollJoysticks();

    const Source* const source = activeSource();
    guiKeyRepeatKey = source ? source->code() : Key::none;
    if (!source) {
        // With the count cleared on release, the next press is reported at once.
        timers.guiKeyRepeatTimer = 0;
        return Navigation::none;
    }
    if (timers.guiKeyRepeatTimer != 0)
        return Navigation::none;
    // The first report starts a wait of 10 ticks, about 0.27 s, and leaves 2 as the next delay, so
    // a key held on repeats at most about 18 times a second.
    timers.guiKeyRepeatTimer = std::exchange(guiKeyRepeatDelay, nextRepeatTicks);
    if (source->button)
        guiPadNavigationState = framesWithoutPadB;
    return source->navigation;
}

} // namespace

KeyInput readKeyInput() {
    const char character = lastTypedCharacter();
    return {readNavigation(), character};
}

void dispatchKeyInput(KeyInput key) {
    if (key.navigation == Navigation::none && key.character == 0)
        return;
    if (menus.guiOpenMenu != Menu::none)
        return handleMenuKey(key);

    const bool escape = key.navigation == Navigation::escape;
    const std::optional<WindowId> top = topWindow();
    if (!top) {
        if (escape)
            requestReturnToGame();
        return;
    }

    Window& window = *findWindow(*top);
    if (window.key(key))
        return;
    // Escape gets here only if window.key() did not take it. After the last window the pull-down
    // kept in guiLastMenu comes back.
    if (escape) {
        closeWindow(*top);
        if (!topWindow())
            reopenLastPullDown();
    } else if (key.character != 0) {
        typeIntoControls(window.controls(), key.character);
    }
}

} // namespace tavro::gui
