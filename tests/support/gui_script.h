// Works the GUI of tavro-headless as a user would, and reads what it shows:
//
//     Headless tavro;
//     writeGuiSettings(tavro);
//     tavro.play(GuiScript().enterGui().open(WindowId::sound).click({14, 26}).screen("sound.png").leaveGui());
//     EXPECT_TRUE(showsText(tavro.picture("sound.png"), "ACTIVER SON"));
#pragma once

#include "gui/menus.h"
#include "settings/gui_settings.h"
#include "support/headless.h"

#include <gtest/gtest.h>

namespace tavro::test {

using gui::Menu;
using gui::Point;
using gui::WindowId;

class GuiScript {
public:
    operator std::string_view() const { return text; }

    // How long the script takes so far.
    [[nodiscard]] int frames() const;

    // Any lines of the script language.
    GuiScript& add(std::string_view lines);
    GuiScript& wait(int frames);
    GuiScript& tap(std::string_view key, int times = 1);
    GuiScript& type(std::string_view characters);
    GuiScript& screen(std::string_view file);

    // Lets the game run for a moment and stops it with Escape.
    GuiScript& enterGui();
    // ROMS, LANCER, whatever is open; and a moment for the game.
    GuiScript& leaveGui();
    // ROMS, FIN.
    GuiScript& quit();

    // With the mouse. Rows count from 0, separators included.
    GuiScript& choose(Menu menu, int row);
    // Chooses the window's menu row, or the one `laterRow` further down, and goes on `in` the window.
    GuiScript& open(WindowId window, int laterRow = 0);

    // From here on positions count from the corner of this window, at its default place.
    GuiScript& in(WindowId window);
    GuiScript& point(Point at);
    GuiScript& click(Point at);
    GuiScript& doubleClick(Point at);
    GuiScript& drag(Point from, Point to);

private:
    std::string text = "wait 4\n";
    Point origin;
};

// TGUICFG.DAT, as of a user who has seen the first-run notice.
void writeGuiSettings(const Headless& tavro, GuiSettings settings = {});
[[nodiscard]] GuiSettings readGuiSettings(const Headless& tavro);

// Whether `text` stands anywhere in the picture in the GUI's font, bright on dark and unscaled.
[[nodiscard]] testing::AssertionResult showsText(const Screenshot& picture, std::string_view text);

} // namespace tavro::test
