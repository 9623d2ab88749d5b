#include "support/fresh_start.h"

#include "base/shortcuts.h"
#include "core/game_quirks.h"
#include "core/messages.h"
#include "settings/config.h"
#include "settings/directories.h"
#include "settings/gui_settings.h"
#include "settings/key_combination.h"
#include "video/output_format.h"
#include "video/palette.h"
#include "video/video.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

extern char** environ;

namespace tavro::test {
namespace {

void putBackEnvironment(const std::vector<std::string>& variables) {
    clearenv();
    for (const std::string& variable : variables) {
        const std::size_t equals = variable.find('=');
        setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
}

} // namespace

FreshStartForEachTest::FreshStartForEachTest() : workingFolder(std::filesystem::current_path()) {
    for (char** variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
}

void FreshStartForEachTest::OnTestStart(const testing::TestInfo&) {
    putBackEnvironment(environment);
    std::filesystem::current_path(workingFolder);

    config = {};
    options = {};
    guiSettings = {};
    comboGlobalList = comboGameList = {};
    startDirectory = saveDirectory = gameDirectory = "/";
    quirks = {};
    outputFormat = {};
    videoSwitches = {};
    frameParity = false;
    hiResHalfLine = {};
    shortcutsOff = {};
    palette = {};
    messageLine = {};
}

} // namespace tavro::test
