/*
 * Swaps the interrupt vectors for a run of the game and puts the previous handlers back at its
 * end. The saved keyboard handler doubles as the mark that everything is installed: installing and
 * restoring both test it first, so a repeated call changes nothing. The card has a mark of its
 * own, and giving back goes by that mark and not by the sound option, which may differ by then.
 */
#include "shell/interrupt_setup.h"

#include "core/frame_timer.h"
#include "core/keyboard.h"
#include "core/scheduler/scheduler.h"
#include "platform/exit.h"
#include "platform/ports.h"
#include "settings/config.h"
#include "sound/mixer/sound_blaster.h"

namespace tavro {

using namespace platform;

namespace {

// Each is null while its vector is not ours.
InterruptHandler savedKeyboardHandler = nullptr;
InterruptHandler savedCardHandler = nullptr;

[[noreturn]] void abortInterruptInstall() { exitWithError("Cannot process interrupt handler!\r\n"); }

// Returns the handler that was there before.
InterruptHandler exchangeVector(u8 vector, InterruptHandler handler) {
    const auto previous = getInterruptVector(vector);
    if (!previous || !setInterruptVector(vector, handler))
        abortInterruptInstall();
    return *previous;
}

void startCard() {
    const u16 maskPort = soundBlasterSettings.soundIrqPicMaskPort();
    const u8 line = 1 << soundBlasterSettings.irq % 8;
    // The card's line stays masked while its vector changes hands, so no card interrupt is
    // delivered through it meanwhile. IRQ 10 gives 10 % 8 = 2, so the bit is 0x04. Output starts
    // last, with the handler in place.
    writePort(maskPort, readPort(maskPort) | line);
    savedCardHandler = exchangeVector(soundBlasterSettings.interruptVector(), soundCardInterrupt);
    writePort(maskPort, readPort(maskPort) & ~line);
    startSoundOutput();
}

void stopCard() {
    stopSoundOutput();
    exchangeVector(soundBlasterSettings.interruptVector(), savedCardHandler);
    savedCardHandler = nullptr;
}

} // namespace

void installEmulationHandlers() {
    if (savedKeyboardHandler)
        return;
    if (options.soundOutputOn())
        startCard();
    savedKeyboardHandler = exchangeVector(keyboardVector, emulationKeyboardInterrupt);
    frameTimer.biosTimerHandler = exchangeVector(timerVector, emulationTimerInterrupt);
    setEmulationTimerRate(scheduler.palTiming);
}

void restoreInterruptVectors() {
    if (!savedKeyboardHandler)
        return;
    exchangeVector(keyboardVector, savedKeyboardHandler);
    savedKeyboardHandler = nullptr;
    exchangeVector(timerVector, frameTimer.biosTimerHandler);
    restoreBiosTimerRate();
    if (savedCardHandler)
        stopCard();
}

void forgetInstalledHandlers() { savedKeyboardHandler = savedCardHandler = nullptr; }

} // namespace tavro
