#include "core/scheduler/vblank.h"

#include "chips/c4/c4.h"
#include "core/cartridge.h"
#include "core/cpu/cpu.h"
#include "core/joypads.h"
#include "core/keyboard.h"
#include "core/scheduler/line_work.h"
#include "core/session.h"
#include "platform/clock.h"
#include "settings/gui_settings.h"
#include "video/video.h"

#include <algorithm>

namespace tavro {
namespace {

LinkRequest linkRequest;

bool playerStopsMachine() {
    if (consumeKey(guiSettings.keyScreenshot)) {
        session.toolsMenuKeyFlag = true;
        return true;
    }
    if (keyDown(Key::escape) || keyDown(Key::f1) || session.toolsMenuRequest == ToolsMenuRequest::now)
        return true;
    if (session.toolsMenuRequest == ToolsMenuRequest::nextFrame)
        session.toolsMenuRequest = ToolsMenuRequest::now;
    return std::ranges::any_of(std::array{guiSettings.keySaveState, guiSettings.keyLoadState, guiSettings.keyReset,
                                          guiSettings.keyQuit, guiSettings.keyLoadRom},
                               keyDown);
}

} // namespace

std::optional<LoopExit> beginVblank() {
    if (cartridge.romTooLarge)
        frameChores->haltRomForLowMemory();
    scheduler.currentScanline = io.lastVisibleLine;
    scheduler.vblankSavedCycles = std::exchange(lineBudget, 0);
    beginTransferFrame();

    // The picture's HDMA has missed two lines; tables that end with the picture get their last entries here.
    runHdmaLine();
    runHdmaLine();
    if (!scheduler.skipFrameFlag)
        finishDrawnFrame();

    platform::poll();
    if (frameChores->chatLineBeingTyped())
        return std::nullopt;
    // Linked machines must stop, and reset, in the same frame, so those keys go to the peer first.
    if (session.linked())
        linkRequest = {.quit = keyDown(Key::escape), .reset = consumeKey(guiSettings.keyReset)};
    else if (playerStopsMachine())
        return LoopExit::hotKey;
    return std::nullopt;
}

std::optional<LoopExit> continueVblank() {
    lineBudget = scheduler.vblankSavedCycles;
    scheduler.currentScanline = io.lastVisibleLine + 1;
    scheduler.vblankReached = true;

    if (!session.toolsMenuActive)
        frameChores->readControllers();
    switch (frameChores->exchangeLinkFrame(std::exchange(linkRequest, {}))) {
    case LinkOutcome::play: break;
    case LinkOutcome::reset: return LoopExit::linkReset;
    case LinkOutcome::stop: setKeyState(Key::escape, KeyState::down); return LoopExit::linkEnded;
    }
    if (session.movieActive())
        frameChores->recordOrPlayMovieFrame();
    beginJoypadVblank();

    if (cartridge.c4Present)
        convertC4Objects();
    schedulerFlags |= SchedulerFlag::mainCpuRuns;
    frameChores->applyCheatsAtVblank();
    moveTimerOffNmiLine();
    // A game that uploads its sprites with the screen off may carry on across vertical blank.
    if (!io.forcedBlank)
        io.oamAddress = io.oamAddressReload;
    frameChores->runFrameOsdHook();
    return std::nullopt;
}

} // namespace tavro
