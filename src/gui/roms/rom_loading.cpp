/*
 * Offers a ROM to the extensions and, if none takes it, loads it and asks the GUI to leave for the
 * game. A ROM from the recent list passes through takeRecentRom() first.
 */
#include "gui/roms/rom_loading.h"

#include "gui/extension.h"
#include "gui/menus.h"
#include "gui/session.h"
#include "shell/cartridge/loader.h"
#include "shell/input/combination_files.h"
#include "shell/saves/save_state.h"

namespace tavro::gui {

void offerOrLoadRom(const RomLocation& rom) {
    // The search stops at the first extension that accepts, so later ones are not offered the ROM.
    if (std::ranges::none_of(extensions, [&](Extension* extension) { return extension->offerRom(rom); }))
        loadRomFromGui(rom);
    else if (menus.guiOpenMenu == Menu::recentRoms)
        menus.guiOpenMenu = Menu::none;
}

bool loadRomFromGui(const RomLocation& rom) {
    saveRomComboFile();
    const bool loaded = loadCartridge(rom.directory, rom.fileName);
    if (loaded) {
        // Must be cleared before requestReturnToGame(), which does nothing while gameLoaded() is
        // false.
        session.enterGuiFlag = false;
        session.linkGame = session.linked();
        chooserDirectory = rom.directory;
        for (Extension* extension : extensions)
            extension->romLoaded();
        if (guiSettings.autoSaveLoadState && !session.linkGame)
            loadAutoState();
        requestReturnToGame();
    } else {
        showGuiMessage("CHARGEMENT IMPOSSIBLE.");
    }
    if (windowStack().size() == 1)
        reopenLastPullDown();
    return loaded;
}

void openRecentRom(int index) {
    if (const std::optional<RomLocation> rom = takeRecentRom(index))
        offerOrLoadRom(*rom);
}

} // namespace tavro::gui
