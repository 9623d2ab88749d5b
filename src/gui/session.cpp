/*
 * Runs one stay in the GUI: enter() saves what belongs to the stopped game and sets up the screen,
 * runFrame() repeats until guiExitRequest changes, and returnToGame() restores what the emulation
 * needs. Windows, menus and extensions steer the loop only through that request. A platform::Quit
 * thrown on the way becomes a quit request, and then returnToGame() is skipped.
 */
#include "gui/session.h"

#include "core/frame_timer.h"
#include "core/keyboard.h"
#include "core/scheduler/scheduler.h"
#include "gui/canvas/screen.h"
#include "gui/extension.h"
#include "gui/input/interrupts.h"
#include "gui/input/keyboard.h"
#include "gui/input/mouse.h"
#include "gui/menus.h"
#include "gui/modal.h"
#include "gui/roms/rom_loading.h"
#include "gui/snow.h"
#include "gui/windows/built_in.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "settings/directories.h"
#include "settings/sound_mode.h"
#include "shell/config/settings_files.h"
#include "shell/input/combination_files.h"
#include "shell/saves/battery.h"
#include "shell/saves/save_names.h"
#include "shell/saves/save_state.h"
#include "shell/screen/chat_line.h"
#include "sound/mixer/sound_rate.h"

#include <utility>

namespace tavro::gui {

namespace {

// In ticks of the GUI's timer.
constexpr u32 messageTicks = 50;
// The 364 ticks last ten seconds, about 36.4 ticks a second, so the 50 of a short message last
// about 1.4 seconds.
constexpr u32 lastingMessageTicks = 364;

std::string guiMessageText;
bool christmasDayFlag = false;

void tellExtensions(void (Extension::*event)()) {
    for (Extension* extension : extensions)
        (extension->*event)();
}

// What a settings file of an older version lacks, or holds in a form that is no longer allowed.
void updateOldSettings() {
    for (const WindowId id : {WindowId::movie, WindowId::keyCombinations})
        if (windowPosition(id).x == 0)
            moveWindowToDefault(id);
    dropPadDiagonals();
    // The exchange clears the flag as it reads it, so the volume is set once and not on each
    // entry.
    if (std::exchange(guiSettings.resetVolumeOnce, false))
        setVolume(100);
}

void stopGame() {
    saveSramAndGameCombos();
    if (guiSettings.autoSaveLoadState && gameLoaded() && !session.linkGame)
        saveAutoState();
    scheduler.skipFrameFlag = false;
}

void enter() {
    registerBuiltInWindows();
    updateOldSettings();
    stopGame();

    guiExitRequest = ExitRequest::stay;
    timers.guiMessageTimer = 0;
    options.guiSeasonalEnabled = true;
    const platform::SystemDate today = platform::getSystemDate();
    // Once set, the flag stays set until the program ends, even if a later stay begins on another
    // day.
    christmasDayFlag |= today.month == 12 && today.day == 25;
    // The game directory may have been removed since it was stored; the chooser then starts in the
    // start directory.
    chooserDirectory = platform::isDirectory(gameDirectory) ? gameDirectory : startDirectory;
    takeMouse();

    // Looked at before releaseAllKeys(), so that a key still held down from the game can open the
    // file chooser at once.
    if (keyDown(guiSettings.keyLoadRom)) {
        openGuiWindow(WindowId::fileChooser);
        menus.guiLastMenu = Menu::roms;
    }
    releaseAllKeys();
    tellWindowsOfEntry();
    enterGuiVideo();
    tellExtensions(&Extension::guiEntered);

    // Only the mouse can open a pull-down, so without one "none" is not a position worth keeping.
    if (topWindow())
        menus.guiOpenMenu = Menu::none;
    else if (!guiSettings.guiKeepMenuOpen || (options.guiNoMouse && menus.guiOpenMenu == Menu::none))
        openPullDown(Menu::roms);
}

void drawSeasonalSnow() {
    // Made when snow is first drawn and kept between stays, so the flakes go on from where they
    // were.
    static Snow snow(options.snowAlreadyFalling);
    snow.draw(canvas, christmasDayFlag);
    // Takes one step for each tick that has passed since the last frame, so the snow's speed
    // follows the timer and not the frame rate.
    for (; timers.snowPendingTicks != 0; --timers.snowPendingTicks)
        snow.step(options.volumeLevel);
}

// Paints from back to front: snow, windows, menu bar, pointer and last the message, which covers
// the rest.
void drawFrame() {
    restoreGuiBackground();
    if (options.snowyGuiBackground)
        drawSeasonalSnow();
    drawOpenWindows();
    drawMenuBar();
    if (!options.guiNoMouse)
        drawMousePointer(mouse.pointer);
    if (timers.guiMessageTimer != 0) {
        canvas.shadedText({21, 211}, guiMessageText, 0x32);
        canvas.shadedText({20, 210}, guiMessageText, 0x3F);
    }
}

void runFrame() {
    if (!options.guiNoMouse)
        handleGuiMouse();
    tellExtensions(&Extension::guiFrame);
    // With neither a mouse nor a game to go back to, no key could open anything again.
    if (options.guiNoMouse && !gameLoaded() && !topWindow() && menus.guiOpenMenu == Menu::none)
        openPullDown(Menu::roms);
    if (!guiSettings.firstRunDone) {
        showFirstRunNotice();
        guiSettings.firstRunDone = true;
    }
    drawFrame();
    presentCanvas();
    if (std::ranges::none_of(extensions, &Extension::holdsKeyboard))
        dispatchKeyInput(readKeyInput());
    // If one extension is not ready, the request is dropped and not put off, so it has to be made
    // again. A quit request is not held up.
    if (guiExitRequest == ExitRequest::returnToGame && !std::ranges::all_of(extensions, &Extension::readyForGame))
        guiExitRequest = ExitRequest::stay;
}

void runFrames() {
    // Stands outside the try block, so the handlers live until the mouse has been released and the
    // key combinations are saved, also after a quit.
    const GuiHandlers handlers;
    try {
        enter();
        while (guiExitRequest == ExitRequest::stay)
            runFrame();
    } catch (const platform::Quit&) {
        guiExitRequest = ExitRequest::quit;
    }
    releaseMouse();
    saveRomComboFile();
}

void returnToGame() {
    leaveGuiVideo();
    chatLine = {};
    tellExtensions(&Extension::returningToGame);
    frameTimer.timerTickCount = 1;

    // The directory last used in the chooser becomes the game directory, from which enter() sets
    // the chooser next time.
    gameDirectory = chooserDirectory;
    writeConfigFile();
    saveGuiSettings();
    platform::changeDir(captureFolder());

    decideSoundMode();
    setupSoundRate();
}

} // namespace

void showGuiMessage(std::string_view text) {
    guiMessageText = text;
    timers.guiMessageTimer = messageTicks;
}

void showLastingGuiMessage(std::string_view text) {
    showGuiMessage(text);
    // Must follow showGuiMessage(), which has just set the shorter time.
    timers.guiMessageTimer = lastingMessageTicks;
}

Activity runGuiSession() {
    runFrames();
    if (guiExitRequest == ExitRequest::quit)
        return Activity::exit;
    returnToGame();
    return Activity::resumeEmulation;
}

} // namespace tavro::gui
