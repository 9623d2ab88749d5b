/*
 * Puts the GUI's own timer and keyboard handlers in front of the system's while a GuiHandlers
 * object lives. Each timer interrupt runs guiTimerTick(), which counts the shared `timers` down
 * for code that sets a counter and waits for 0. The saved vectors are file-wide, so only one
 * object may exist at a time: a second would save the GUI's handlers and chain them to themselves.
 */
#include "gui/input/interrupts.h"

#include "core/frame_timer.h"
#include "core/keyboard.h"
#include "platform/interrupts.h"
#include "platform/ports.h"

namespace tavro::gui {

namespace {

using platform::InterruptHandler;

// The timer chip's 1,193,182 Hz divided by 0x8000 gives 36.4 interrupts a second; the BIOS divides
// by 0x10000 and gets 18.2.
constexpr u32 guiTimerDivisor = 0x8000; // twice the BIOS's rate

InterruptHandler savedTimerVector = nullptr;
InterruptHandler savedKeyboardVector = nullptr;
bool guiTimerChainToggle = false;

void endInterrupt() { platform::writePort(platform::masterCommandPort, platform::endOfInterrupt); }

void guiTimerInterrupt() {
    guiTimerTick();
    guiTimerChainToggle = !guiTimerChainToggle;
    // Every second tick goes on to the old handler, which therefore still runs 18.2 times a
    // second.
    if (guiTimerChainToggle)
        savedTimerVector();
    endInterrupt();
}

void guiKeyboardInterrupt() {
    takeKeyboardByte();
    savedKeyboardVector();
    endInterrupt();
}

// A vector that cannot be read is left alone: there would be nothing to chain to.
InterruptHandler hook(u8 vector, InterruptHandler handler) {
    const std::optional<InterruptHandler> saved = platform::getInterruptVector(vector);
    return saved && platform::setInterruptVector(vector, handler) ? *saved : nullptr;
}

void unhook(u8 vector, InterruptHandler saved) {
    if (saved)
        (void)platform::setInterruptVector(vector, saved);
}

} // namespace

void guiTimerTick() {
    ++timers.snowPendingTicks;
    // One step below 0 an unsigned counter would wrap to 4294967295 and its wait would start over.
    for (u32* countdown : {&timers.linkCountdown, &timers.guiRepeatTimer, &timers.guiDoubleClickTimer,
                           &timers.guiKeyRepeatTimer, &timers.guiMessageTimer, &timers.noticeTimer})
        if (*countdown != 0)
            --*countdown;
    timers.guiTitleBlinkPhase = (timers.guiTitleBlinkPhase + 1) & 15;
}

GuiHandlers::GuiHandlers() {
    savedKeyboardVector = hook(platform::keyboardVector, guiKeyboardInterrupt);
    savedTimerVector = hook(platform::timerVector, guiTimerInterrupt);
    setTimerDivisor(guiTimerDivisor);
}

GuiHandlers::~GuiHandlers() {
    unhook(platform::keyboardVector, savedKeyboardVector);
    unhook(platform::timerVector, savedTimerVector);
    restoreBiosTimerRate();
}

} // namespace tavro::gui
