/*
 * Carries the program from wiring to exit status. runProgram wires the parts, startUp names the
 * first activity, and runUntilExit runs activities in turn, each returning the next, until one
 * returns exit. exitEmulator then gives the screen back and writes the files. runProgram turns the
 * exceptions it names into exit codes; others pass to its caller.
 */
#include "app/program.h"

#include "app/emulation.h"
#include "app/start_up.h"
#include "app/version.h"
#include "app/wiring.h"
#include "gui/session.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "shell/config/settings_files.h"
#include "shell/input/combination_files.h"
#include "shell/interrupt_setup.h"
#include "shell/saves/battery.h"
#include "shell/saves/save_names.h"
#include "shell/screen/screen_modes.h"
#include "tools/debugger/debugger.h"
#include "tools/movie/movie.h"
#include "tools/tools_menu.h"

#include <cstdlib>
#include <new>

namespace tavro {
namespace {

Activity runActivity(Activity activity) {
    switch (activity) {
    case Activity::runEmulation: return runEmulation();
    case Activity::resumeEmulation: return resumeEmulation();
    case Activity::resumeKeepingKeys: return resumeKeepingKeys();
    case Activity::gui: return gui::runGuiSession();
    case Activity::toolsMenu: return runInGameToolsMenu();
    case Activity::debugger: return enterDebugger();
    case Activity::exit: break;
    }
    return Activity::exit;
}

void runUntilExit(Activity activity) {
    try {
        while (activity != Activity::exit)
            activity = runActivity(activity);
    } catch (const platform::Quit&) {
        // Closing the window is one more way to ask for the ordinary exit.
    }
}

bool reportSave(bool saved, const std::string& files) {
    if (!saved)
        platform::printText("Unable to write " + files + "!\r\n");
    return saved;
}

bool saveBatteryAtExit() { return reportSave(saveBatteryFile(), gameFilePath(".SRM")); }

// Every file is tried, whatever becomes of the others.
int exitEmulator() {
    restoreInterruptVectors();
    restoreBiosVideoMode();
    platform::printText(exitMessage);

    bool saved = saveBatteryAtExit();
    // The results are joined with &=, which calls its right side even when saved is already false;
    // && would skip the remaining files after one failure.
    saved &= reportSave(saveRomComboFile(), gameFilePath(".CMB"));
    saved &= reportSave(writeConfigFile(), configFilePath);
    saved &= reportSave(saveGuiSettings(), guiSettingsFilePath + " or " + comboFilePath);
    // Taken before closeToolsAndLink, which stops the movie too but drops the result.
    saved &= reportSave(stopMovie(), "the end of the movie");
    closeToolsAndLink();
    return saved ? EXIT_SUCCESS : EXIT_FAILURE;
}

// However the program ends once it has started up, the player's progress is written.
int play(Activity first) {
    try {
        runUntilExit(first);
        return exitEmulator();
    } catch (...) {
        // The result is not used: the exception that is passed on decides how the program ends.
        saveBatteryAtExit();
        closeToolsAndLink();
        throw;
    }
}

} // namespace

int runProgram(std::span<const std::string> arguments) {
    wireProgram();
    try {
        // startUp finishes before play is entered, so an exit during start-up writes no battery
        // file.
        return play(startUp(arguments));
    } catch (const platform::ProgramExit& exit) {
        return exit.code;
    } catch (const platform::Quit&) {
        return EXIT_SUCCESS;
    } catch (const std::bad_alloc&) {
        restoreBiosVideoMode();
        platform::printText(outOfMemoryText);
        return EXIT_FAILURE;
    }
}

} // namespace tavro
