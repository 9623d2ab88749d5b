/*
 * Builds the paths of a game's files from the names stored when it was loaded. `makeSaveFileNames`
 * has to come first; before it, `captureFolder` falls back on the folder of the settings.
 */
#include "shell/saves/save_names.h"

#include "platform/files.h"
#include "settings/config.h"
#include "settings/directories.h"
#include "settings/gui_settings.h"
#include "shell/config/settings_files.h"

namespace tavro {

u8 findNewestStateSlot() {
    u8 newest = 0;
    i64 newestTime = 0;
    for (u8 slot = 0; slot < stateSlotCount; ++slot) {
        const i64 time = platform::getFileDateTime(stateFilePath(stateSlotLetter(slot))).value_or(0);
        // A slot without a file counts as time 0 and cannot win, and the strict comparison leaves
        // a tie with the lower slot.
        if (time > newestTime) {
            newest = slot;
            newestTime = time;
        }
    }
    return newest;
}

void makeSaveFileNames(std::string_view romName) {
    romFileName = romName;
    sramFileName =
        platform::replaceExtension(config.sramDirectoryFromConfig ? platform::baseName(romName) : romName, ".SRM");
    // Comes after `sramFileName` is set, because the slot search builds its paths from that name.
    options.stateSlot = guiSettings.loadLastSaveOption ? findNewestStateSlot() : 0;
}

std::string gameFilePath(std::string_view extension) {
    return platform::joinPath(saveDirectory, platform::replaceExtension(sramFileName, extension));
}

std::string gameFilesFolder() { return platform::resolvePath(platform::folderOf(gameFilePath(""))); }

std::string captureFolder() {
    return romFileName.empty() ? platform::resolvePath(platform::folderOf(configFilePath)) : gameFilesFolder();
}

std::string stateFilePath(char letter) { return gameFilePath(std::string(".TS") + letter); }

std::string stateFilePath() { return stateFilePath(stateSlotLetter(options.stateSlot)); }

} // namespace tavro
