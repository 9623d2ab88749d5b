#include "app/emulation.h"

#include "core/keyboard.h"
#include "core/scheduler/hot_keys.h"
#include "core/scheduler/run_loop.h"
#include "core/session.h"
#include "platform/console.h"
#include "settings/config.h"
#include "settings/gui_settings.h"
#include "shell/cartridge/loader.h"
#include "shell/interrupt_setup.h"
#include "shell/saves/save_names.h"
#include "shell/saves/save_state.h"
#include "shell/screen/page_flipping.h"
#include "shell/screen/screen_modes.h"
#include "video/frame_buffer.h"

#include <algorithm>
#include <optional>

namespace tavro {
namespace {

// Takes the keyboard, the timer and the sound card from the game. A state key or a screenshot leaves them with it;
// the tools menu takes them itself if it opens.
Activity leaveFor(Activity next) {
    restoreInterruptVectors();
    platform::dropWaitingKeys();
    return next;
}

Activity resetAndResume() {
    const Activity next = leaveFor(Activity::resumeEmulation);
    resetEmulatedMachine();
    return next;
}

// The keys that would put two linked machines out of step.
std::optional<Activity> dispatchSoloKeys() {
    const bool save = consumeKey(guiSettings.keySaveState);
    if (save || consumeKey(guiSettings.keyLoadState)) {
        setKeyState(Key::escape, KeyState::up);
        (save ? writeSaveState : readSaveState)(stateFilePath());
        return Activity::resumeKeepingKeys;
    }
    if (session.toolsMenuKeyFlag)
        return Activity::toolsMenu;
    if (keyDown(Key::f1))
        return options.debuggerKeyDisabled ? Activity::toolsMenu : leaveFor(Activity::debugger);
    if (keyDown(guiSettings.keyReset))
        return resetAndResume();
    return std::nullopt;
}

Activity dispatchLoopExit(LoopExit reason) {
    resetPageFlipState();
    if (session.toolsMenuRequest == ToolsMenuRequest::now)
        return Activity::toolsMenu;
    // Linked, both machines come here in the same frame for a reset.
    if (reason == LoopExit::stallRestart || reason == LoopExit::linkReset)
        return resetAndResume();
    if (const auto next = session.linked() ? std::nullopt : dispatchSoloKeys())
        return *next;
    return leaveFor(options.guiDisabled || keyDown(guiSettings.keyQuit) ? Activity::exit : Activity::gui);
}

} // namespace

Activity runEmulation() {
    if (!setVideoMode())
        return Activity::exit;
    refuseUnusableDeferredRenderer();
    std::ranges::fill(frameBufferBytes().first(2 * framePlaneSize), 0);
    return session.enterGuiFlag ? Activity::gui : Activity::resumeEmulation;
}

Activity resumeEmulation() {
    session.enterGuiFlag = false;
    releaseAllKeys();
    return resumeKeepingKeys();
}

Activity resumeKeepingKeys() {
    std::ranges::replace(keyStateTable, KeyState::consumed, KeyState::up);
    installEmulationHandlers();
    return dispatchLoopExit(runMachine());
}

} // namespace tavro
