/*
 * Ties cheats to the events of a session: a new ROM drops the old table and may load the game's
 * file, and the return to a linked game undoes every cheat.
 */
#include "tools/cheats/cheats.h"

#include "core/session.h"
#include "gui/extension.h"
#include "settings/gui_settings.h"
#include "tools/cheats/cheat_file.h"
#include "tools/cheats/cheat_table.h"
#include "tools/cheats/search_window.h"

namespace tavro {
namespace {

using namespace gui;

// Linked machines must run the same game, so neither has any cheat.
class CheatExtension final : public Extension {
    void guiFrame() override {
        for (const WindowId id : {WindowId::cheatList, WindowId::cheatSearch})
            if (session.linked() && isWindowOpen(id))
                closeWindow(id);
    }

    void romLoaded() override {
        // This must come before the load, whose removeAll() would otherwise write the old game's
        // saved bytes into the new one.
        cheatTable.forget();
        theOnly<CheatSearchWindow>().closeSearch();
        if (guiSettings.autoLoadCheatFile && !session.linked())
            loadCheatFile();
    }

    void returningToGame() override {
        if (session.linked())
            cheatTable.removeAll();
        theOnly<CheatSearchWindow>().returningToGame();
    }
};

} // namespace

void installCheats() {
    // Static, because extensions keeps its address after the return.
    static CheatExtension extension;
    extensions.push_back(&extension);
    registerWindow(WindowId::cheatList, theOnly<CheatListWindow>());
    registerWindow(WindowId::cheatSearch, theOnly<CheatSearchWindow>());
}

} // namespace tavro
