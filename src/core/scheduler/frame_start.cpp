#include "core/scheduler/frame_start.h"

#include "core/bus/bus.h"
#include "core/frame_chores.h"
#include "core/frame_timer.h"
#include "core/io/console_registers.h"
#include "core/io/io_state.h"
#include "core/joypads.h"
#include "core/keyboard.h"
#include "core/scheduler/hot_keys.h"
#include "core/scheduler/scheduler.h"
#include "core/scheduler/single_step.h"
#include "core/session.h"
#include "platform/clock.h"
#include "platform/mouse.h"
#include "settings/config.h"
#include "settings/gui_settings.h"
#include "video/video.h"

namespace tavro {
namespace {

u8 autoSkipRun = 0; // frames skipped in a row
bool fastForwardToggle = false;
bool fastForwardKeyWasDown = false;
u8 mouseCheckPhase = 0;

void tickFrameClock() {
    if (++frameClock.frameCounter >= scheduler.framesPerSecond()) {
        frameClock.frameCounter -= scheduler.framesPerSecond();
        ++frameClock.secondsCounter;
    }
    if (keyDown(Key::c))
        frameClock = {};
}

void countDownToSramSave() {
    if (!guiSettings.sramCheckAndSave)
        sramAutoSaveCountdown = 0;
    else if (sramAutoSaveCountdown != 0 && --sramAutoSaveCountdown == 0)
        frameChores->saveSramAndGameCombos();
}

bool fastForwarding() {
    const bool down = keyDown(guiSettings.keyFastForward);
    if (!guiSettings.fastForwardOption)
        return down;
    if (down && !fastForwardKeyWasDown)
        fastForwardToggle = !fastForwardToggle;
    fastForwardKeyWasDown = down;
    return fastForwardToggle;
}

bool drawsOneFrameIn(unsigned frames) {
    if (++io.frameSkipCounter < frames)
        return false;
    io.frameSkipCounter = 0;
    return true;
}

// Each frame takes one tick of the timer. Ticks left over mean that we are late, and frames go undrawn to catch up;
// but only so many, after which the lost time is given up.
bool waitForFrameTick() {
    io.frameSkipCounter = 0;
    while (frameTimer.timerTickCount == 0)
        platform::idle();
    if (--frameTimer.timerTickCount != 0 && ++autoSkipRun <= guiSettings.maxFrameSkip)
        return false;
    frameTimer.timerTickCount = 0;
    autoSkipRun = 0;
    return true;
}

bool frameIsDrawn() {
    constexpr unsigned fastForwardRatio = 10;
    if (fastForwarding())
        return drawsOneFrameIn(fastForwardRatio);
    return options.frameSkipSetting ? drawsOneFrameIn(options.frameSkipSetting) : waitForFrameTick();
}

// A right click is Esc, if the player wants that and the game is not using the mouse.
void pollRightClick() {
    constexpr u8 framesPerPoll = 8;
    mouseCheckPhase = (mouseCheckPhase + 1) % framesPerPoll;
    if (mouseCheckPhase != 0 || !guiSettings.guiClickEntersGame ||
        controllerPorts.controllerPortDevice != PortDevice::none)
        return;
    if (!(platform::readMouse().buttons & platform::rightButton))
        session.guiClickLatch = false;
    else if (!session.guiClickLatch)
        setKeyState(Key::escape, KeyState::down);
}

} // namespace

void beginFrame() {
    tickFrameClock();
    clearSpriteOverflow();
    beginVideoFrame();
    if (stepper.debuggerStepping) {
        scheduler.skipFrameFlag = true;
    } else {
        countDownToSramSave();
        scheduler.skipFrameFlag = !frameIsDrawn();
    }
    pollRightClick();
    actOnHotKeys();
    if (!scheduler.skipFrameFlag)
        beginDrawnFrame();
}

} // namespace tavro
