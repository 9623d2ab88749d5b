// The menu bar and its six pull-downs: what their rows say, which of them are greyed, and what they do.
#pragma once

#include "gui/canvas/geometry.h"
#include "gui/input/key_input.h"
#include "gui/window.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::gui {

enum class Menu { none, recentRoms, roms, config, codes, multi, other };

struct MenuState {
    Menu guiOpenMenu = Menu::none;
    Menu guiLastMenu = Menu::none; // the one that a window, or a press beside it, closed
    int guiMenuRow = 0;
};

inline MenuState menus;

struct MenuRow {
    std::string text = {};
    Action action = {}; // a separator has none
    char letter = 0;    // moves the highlight here
    bool enabled = true;

    [[nodiscard]] bool isSeparator() const { return !action; }
};

[[nodiscard]] std::vector<MenuRow> menuRows(Menu menu);

void openPullDown(Menu menu);
void closePullDown();
inline void reopenLastPullDown() { openPullDown(menus.guiLastMenu); }

void drawMenuBar();

void hoverOverMenu(Point at);
// False when the press is for the windows.
[[nodiscard]] bool pressOnMenus(Point at);
// While a pull-down is open.
void handleMenuKey(KeyInput key);

} // namespace tavro::gui
