/*
 * Loads and saves the two settings files and the global key combinations. readCmdlineVariable has
 * to run first, as it sets the paths that the others use. Each load notes whether its file exists
 * but could not be read, and the matching save then leaves that file alone.
 */
#include "shell/config/settings_files.h"

#include "base/text.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "settings/config.h"
#include "shell/config/config_text.h"
#include "shell/config/gui_settings_file.h"
#include "shell/input/combination_files.h"

namespace tavro {
namespace {

constexpr std::size_t largestConfigFile = 1 << 20;

// A file that is there but could not be read must not be written over with the defaults that stand for it.
bool configFileUnread = false;
bool guiSettingsFileUnread = false;

} // namespace

void readCmdlineVariable() {
    const std::optional<std::string> found = platform::programDirectory();
    if (!found)
        platform::printText("SET CMDLINE LINE NOT FOUND!");
    const std::string directory = found.value_or(platform::getCurrentDir());
    configFilePath = platform::joinPath(directory, "TAVRO.CFG");
    guiSettingsFilePath = platform::joinPath(directory, "TGUICFG.DAT");
    comboFilePath = platform::joinPath(directory, "DATA.CMB");
}

void readConfigFile() {
    const auto file = platform::readFile(configFilePath, largestConfigFile);
    // Only a file that is really missing is created below with the present settings.
    configFileUnread = !file && platform::fileExists(configFilePath);
    if (file)
        parseConfigText(textOf(*file));
    else if (!configFileUnread)
        writeConfigFile();
}

// True also when writing is switched off or held back; false means that an attempt to write
// failed.
bool writeConfigFile() {
    return config.dontSaveConfig || configFileUnread ||
           platform::replaceFile(configFilePath, bytesOf(formatConfigText()));
}

void loadGuiSettings() {
    const auto file = platform::readFile(guiSettingsFilePath, guiSettingsFileSize);
    guiSettingsFileUnread = !file && platform::fileExists(guiSettingsFilePath);
    if (file)
        guiSettings = decodeGuiSettings(*file);

    options.screenScaling = {.fullScreen = guiSettings.savedFullScreen, .smallScreen = guiSettings.savedSmallScreen};
    options.showFps = guiSettings.showFpsAtStart;
    // Both sides come from the loaded settings, so this must run before anything changes a field
    // that the sum covers.
    if (guiSettings.seasonalCheckByte == computeSeasonalCheckByte(guiSettings))
        options.guiSeasonalEnabled = options.snowAlreadyFalling = true;
    // A request for one time: it is cleared along with the calibration, so the next save does not
    // repeat it.
    if (guiSettings.resetCalibration) {
        guiSettings.resetCalibration = false;
        guiSettings.joystickCalibration = {};
    }
    loadGlobalComboFile(comboFilePath);
}

bool saveGuiSettings() {
    // Must directly precede the encoding, so that the byte matches the settings it is saved with.
    if (options.guiSeasonalEnabled)
        guiSettings.seasonalCheckByte = computeSeasonalCheckByte(guiSettings);
    const bool settingsSaved = config.dontSaveConfig || guiSettingsFileUnread ||
                               platform::replaceFile(guiSettingsFilePath, encodeGuiSettings(guiSettings));
    // The combinations are saved first in this expression; with the operands swapped, a failed
    // settings file would skip them.
    return saveGlobalComboFile(comboFilePath) && settingsSaved;
}

} // namespace tavro
