/*
 * Builds the rows of a pull-down on request, with enabled flags worked out from the current game
 * and link state. Many rows carry an action made by opens(), which opens a window and tells it the
 * number of the chosen row. The order of the rows is therefore part of what those windows receive:
 * a row inserted above others changes their numbers.
 */
#include "gui/menus.h"

#include "core/session.h"
#include "gui/roms/recent_roms.h"
#include "gui/roms/rom_loading.h"
#include "gui/session.h"
#include "settings/config.h"
#include "settings/gui_settings.h"
#include "shell/config/settings_files.h"

namespace tavro::gui {

namespace {

// It counts as a separator because its action is empty.
const MenuRow separator;

// The row is read when the action runs, not when it is made. It lets one window serve several
// rows: stateConfirmation gets 4 for SAUVEGARDE and 5 for CHARGEMENT. A window that is not found
// afterwards is told nothing.
Action opens(WindowId id) {
    return [id] {
        openGuiWindow(id);
        if (Window* window = findWindow(id))
            window->chosenFromMenu(menus.guiMenuRow);
    };
}

void saveSettingsNow() {
    // Called on its own line so that the GUI's settings are saved even if this fails; inside the
    // && chain a failure would skip them.
    const bool configWritten = writeConfigFile();
    if (saveGuiSettings() && configWritten && !config.dontSaveConfig)
        showGuiMessage("FICHIERS CONFIG. SAUVES  .");
}

std::vector<MenuRow> recentRomRows() {
    std::vector<MenuRow> rows;
    for (int i = 0; i < recentRomCount; ++i) {
        // Row 0 gets '1', row 8 gets '9', and row 9 gets '0', as (9 + 1) % 10 is 0.
        const char digit = static_cast<char>('0' + (i + 1) % 10);
        // The braces make a string of two characters, "1."; parentheses would ask for 49 full
        // stops.
        rows.push_back({std::string{digit, '.'} + recentRomLabel(i), [i] { openRecentRom(i); }, digit});
    }
    const bool frozen = guiSettings.recentListFrozen;
    rows.push_back(separator);
    rows.push_back(
        {frozen ? "DONNEES SAUV: ON " : "DONNEES SAUV: OFF", [] { guiSettings.recentListFrozen ^= true; }, 'F'});
    rows.push_back({"EFFACER DONNEES", clearRecentRoms, 'C'});
    return rows;
}

} // namespace

std::vector<MenuRow> menuRows(Menu menu) {
    // A link is enough, even with no game loaded.
    const bool canRun = gameLoaded() || session.linked();
    const bool ownGame = gameLoaded() && !session.linked(); // a linked game must stay the same on both machines

    switch (menu) {
    case Menu::none: break;
    case Menu::recentRoms: return recentRomRows();
    case Menu::roms:
        return {
            {"CHARGER", opens(WindowId::fileChooser), 'L'},
            {"LANCER", requestReturnToGame, 0, canRun},
            {"RESET", opens(WindowId::reset), 'R', ownGame},
            separator,
            {"SAUVEGARDE", opens(WindowId::stateConfirmation), 'S', ownGame},
            {"CHARGEMENT", opens(WindowId::stateConfirmation), 'O', ownGame},
            {"SELECTION", opens(WindowId::slotPicker), 'P', ownGame},
            separator,
            {"FIN", [] { guiExitRequest = ExitRequest::quit; }, 'Q'},
        };
    case Menu::config:
        return {
            {"MANETTE1", opens(WindowId::controllers)},
            {"MANETTE2", opens(WindowId::controllers)},
            {"MANETTE3", opens(WindowId::controllers)},
            {"MANETTE4", opens(WindowId::controllers)},
            separator,
            {"OPTIONS", opens(WindowId::options)},
            {"VIDEO", opens(WindowId::video)},
            {"SON", opens(WindowId::sound)},
        };
    case Menu::codes:
        return {
            {"AJOUTER", opens(WindowId::cheatList), 'A', ownGame},
            {"SELECTION", opens(WindowId::cheatList), 'B', ownGame},
            {"CHERCHER", opens(WindowId::cheatSearch), 'S', ownGame},
        };
    case Menu::multi: return {{"MODEM", opens(WindowId::link)}, {"IPX", opens(WindowId::link)}};
    // The empty lambda under FILMS keeps that row a row: an Action without a target would make it
    // a separator.
    case Menu::other:
        return {
            {"TOUCHES", opens(WindowId::hotKeys)},
            {"GUI...", opens(WindowId::guiOptions)},
            {"FILMS...", gameLoaded() ? opens(WindowId::movie) : [] {}, 0, canRun},
            {"COMBIN...", opens(WindowId::keyCombinations)},
            {"SAUVERCFG", saveSettingsNow},
            separator,
            {"INFO", opens(WindowId::information)},
        };
    }
    return {};
}

} // namespace tavro::gui
