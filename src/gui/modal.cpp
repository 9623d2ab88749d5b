/*
 * Draws notices over the GUI and blocks until the user reacts. Each wait is a test handed to
 * waitUntil(), which polls the pads between tests and then tidies up, so that the answer does not
 * reach the GUI as input. The tests read the shared key states and, where needed, the mouse. Time
 * limits use timers.noticeTimer, which the timer interrupt counts down, so they need the GUI's
 * handlers in place.
 */
#include "gui/modal.h"

#include "core/keyboard.h"
#include "gui/canvas/canvas.h"
#include "gui/canvas/colours.h"
#include "gui/canvas/screen.h"
#include "gui/input/interrupts.h"
#include "gui/input/mouse.h"
#include "gui/menus.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "settings/config.h"
#include "shell/input/joysticks.h"
#include "shell/input/pad_codes.h"

namespace tavro::gui {

namespace {

constexpr Bevel noticeColours{0xA0, 0xA2, 0xA1, 0x9F, 0x9E};

// Codes of the first game port; the second's lie further on.
struct CodeRange {
    KeyCode first, last;
};

constexpr CodeRange stickDirections[] = {{0xCC, 0xCF}, {0xE8, 0xEB}};
// A pushed stick may also read as those buttons that are wired to the axes.
constexpr CodeRange stickSignals[] = {{0x80, 0x84}, {0x86, 0x8A}, {0xCC, 0xCF}, {0xE8, 0xEB}};

// Marks the ignored codes of both game ports as up in the shared table before it looks, so that a
// pushed stick cannot hide a press with a higher code.
KeyCode lowestKeyHeld(std::span<const CodeRange> ignored = {}) {
    for (const CodeRange range : ignored)
        for (KeyCode code = range.first; code <= range.last; ++code)
            keyStateTable[code] = keyStateTable[code + PadCode::secondPortOffset] = KeyState::up;
    for (KeyCode code = 0; code < keyCodeCount; ++code)
        if (keyHeld(code))
            return code;
    return Key::none;
}

bool anythingPressed() {
    return lowestKeyHeld() != Key::none ||
           (!options.guiNoMouse && (platform::readMouse().buttons & platform::leftButton));
}

// Each call of the drivers reads only some of the devices.
void pollAllPads() {
    for (int turn = 0; turn < 4; ++turn)
        pollJoysticks();
}

} // namespace

// Painted from back to front, and presented only when the box and its text are complete.
void showNotice(const Notice& notice) {
    restoreGuiBackground();
    drawOpenWindows();
    drawMenuBar();
    canvas.bevelledBox(notice.box, noticeColours);
    for (const Notice::Line& line : notice.lines) {
        canvas.shadedText({notice.textX + 1, line.y + 1}, line.text, 0xCD);
        canvas.shadedText({notice.textX, line.y}, line.text, colour::steelBrightest);
    }
    presentCanvas();
}

void waitUntil(const std::function<bool()>& answered) {
    for (pollAllPads(); !answered(); pollAllPads())
        platform::idle();
    platform::dropWaitingKeys();
    // handleGuiMouse() then treats a button that is still down as already dealt with, until its
    // release clears the latch.
    mouse.guiMenuMouseLatch = true;
    std::ranges::replace(keyStateTable, KeyState::down, KeyState::consumed);
}

void waitForAnyPress() {
    releaseAllKeys();
    waitUntil(anythingPressed);
}

bool waitNoticeAnswer(std::optional<u32> limitInTicks) {
    // Set once for both waits, so 364 ticks allow ten seconds for release and press together.
    // Without a limit the timer is 0 too, which is why timedOut() looks at limitInTicks first.
    timers.noticeTimer = limitInTicks.value_or(0);
    const auto timedOut = [&] { return limitInTicks && timers.noticeTimer == 0; };
    waitUntil([&] { return timedOut() || !anythingPressed(); });
    waitUntil([&] { return timedOut() || anythingPressed(); });
    return !timedOut();
}

void waitCalibrationKey() {
    constexpr u32 settlingTicks = 6; // a sixth of a second with nothing held
    const auto pressed = [] { return lowestKeyHeld(stickSignals) != Key::none; };
    timers.noticeTimer = settlingTicks;
    waitUntil([&] {
        // Each signal starts the count again, so it runs out only after 6 ticks in a row with
        // nothing but the stick. A key still held from before thus cannot answer the second wait.
        if (pressed())
            timers.noticeTimer = settlingTicks;
        return timers.noticeTimer == 0;
    });
    waitUntil(pressed);
}

KeyCode promptForKey() {
    showNotice({{75, 95, 180, 131}, {{100, "ENTER THE KEY"}, {110, "OR BUTTON TO USE"}, {120, "(ESC TO CLEAR)"}}, 80});
    releaseAllKeys();
    KeyCode answer = Key::none;
    // The code is caught inside the test, as the key may be up again once waitUntil() has
    // returned. Escape comes back as a code like any other; nothing is cleared here.
    waitUntil([&] { return (answer = lowestKeyHeld(stickDirections)) != Key::none; });
    return answer;
}

void showFirstRunNotice() {
    showNotice({{43, 75, 213, 163},
                {{80, "PREMIER LANCEMENT ! :   "},
                 {95, "VERIFIEZ LE GUINOTES  "},
                 {103, "POUR DES INFOS    "},
                 {111, "IMPORTANTES. EN CAS"},
                 {119, "DE PROBLEME JETEZ UN   "},
                 {127, "OEIL AU TAVRO.FAQ ET AU  "},
                 {135, "README.TXT.             "},
                 {150, "\"Z\" POUR CONTINUER ! ."}}});
    // Only Z ends this wait; other keys typed meanwhile are dropped.
    waitUntil([] { return keyHeld(Key::z); });
}

} // namespace tavro::gui
