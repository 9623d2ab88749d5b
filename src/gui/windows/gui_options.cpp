// OPTIONS GUI: how the GUI itself behaves, and the tint of the picture behind it. Also the INFO window.
#include "base/version.h"
#include "gui/canvas/screen.h"
#include "gui/windows/built_in.h"
#include "settings/gui_settings.h"

#include <utility>

namespace tavro::gui {

namespace {

// controls() builds the table from guiSettings, and the boxes and sliders work on those settings
// directly, so the window keeps no state of its own.
class GuiOptionsWindow final : public Window {
    Frame frame() override { return {"OPTIONS GUI", 176, 132}; }

    Controls controls() override {
        int y = 13;
        // Adds 10 before use: the first box stands at 23 and the sixth at 73. This relies on the
        // calls running in the order written, which a braced list guarantees; moving a row moves
        // its box.
        const auto row = [&y](std::string label, bool& flag, Shortcut shortcut) {
            CheckBox box = checkBox({12, y += 10}, std::move(label), flag, shortcut);
            box.labelOffset = {13, 4};
            return box;
        };
        // The setting means default placement but the label offers to save positions, so the tick
        // shows the opposite of the flag. Only the tick is turned round; the action stays as
        // checkBox() made it.
        const auto tickedWhenOff = [](CheckBox box) {
            box.tick = tickIf(box.tick == CheckBox::Tick::off);
            return box;
        };
        // A letter is underlined only where it is the shortcut.
        Controls table{
            heading({5, 15}, "BOUTONS GUI  :"),
            row("SOURIS SPE", guiSettings.guiMouseRelative, {'M'}),
            row("OMBRE SOURIS", guiSettings.guiMouseShadow, {'S', 6}),
            row("GARDER POS. MENU  ", guiSettings.guiKeepMenuOpen, {'K'}),
            tickedWhenOff(row("SAUVER POS. FENETRE  ", guiSettings.guiDefaultWindowPlacement, {'W'})),
            row("CLIC ENTRE/SORT DU GUI", guiSettings.guiClickEntersGame, {'C', 0}),
            row("JOYPAD1 CONTROLE GUI  ", guiSettings.joypadControlsGui, {'U', 18}),
            heading({5, 90}, "COULEUR DU FOND D'ECRAN :"),
        };
        for (int i = 0; i < 3; ++i) {
            // Refers to the setting itself and not to a local, so setLevel can still use it after
            // controls() has returned.
            u8& level = guiSettings.guiBackgroundRgb[i];
            const auto setLevel = [&level](int value) {
                // exchange() stores the new level and gives back the old one, so the palette is
                // set again only on a real change: from 12 to 13, but not from 12 to 12.
                if (std::exchange(level, value) != value)
                    setGuiPalette();
            };
            // Picks one letter for each colour: 'R' at 102, 'G' at 114, 'B' at 126. The slider and
            // the number use the same step of 12 to stay in line with it.
            table.push_back(Label{{15, 102 + 12 * i}, {"RGB"[i]}});
            table.push_back(Slider{{25, 104 + 12 * i}, level, 31, 4, setLevel});
            table.push_back(Label{{159, 102 + 12 * i}, std::to_string(level), Ink::value});
        }
        return table;
    }
};

class InformationWindow final : public Window {
    static constexpr int width = 112;

    Frame frame() override { return {"INFO ", width, 68}; }

    Controls controls() override {
        // Trailing spaces count towards the length and would shift the text left. If a character
        // were 6 wide, the 14 of "EMULATEUR SNES" would take 84 of the 112 and start at 14 + 1 =
        // 15.
        const auto centred = [](int y, std::string text, Ink ink) {
            return Label{{(width - static_cast<int>(text.size()) * characterWidth) / 2 + 1, y}, text, ink};
        };
        return {
            centred(24, std::string(programName), Ink::heading),
            centred(36, "VERSION " + std::string(programVersion), Ink::label),
            centred(58, "EMULATEUR SNES", Ink::softLabel),
        };
    }
};

} // namespace

Window& guiOptionsWindow() { return theOnly<GuiOptionsWindow>(); }
Window& informationWindow() { return theOnly<InformationWindow>(); }

} // namespace tavro::gui
