// OPTIONS: frame skip and the general switches of the emulation.
#include "core/bus/memory_map.h"
#include "core/game_quirks.h"
#include "gui/windows/built_in.h"
#include "gui/windows/video_modes.h"
#include "settings/config.h"
#include "settings/gui_settings.h"

namespace tavro::gui {

namespace {

// Counted in frames, not in the stored setting, which can be one more; addSkipSpinner() adds the
// bias.
constexpr int mostFramesSkipped = 9;

// In frameSkipSetting 0 means automatic, and any other value is one more than the frames to skip.
// Leaving automatic therefore starts at 2, which the spinner shows as 1. The frame rate display
// goes off in both directions.
void toggleAutomaticSkip() {
    options.showFps = false;
    options.frameSkipSetting = options.frameSkipSetting == 0 ? 2 : 0;
}

// In a mode that does not offer the new engine the box does nothing. Otherwise the live option and
// the configuration get the same value, so that they cannot drift apart.
void toggleRenderer() {
    if (currentModeOffers(Offers::newEngine))
        config.newGfx = options.deferredRendererEnabled = !options.deferredRendererEnabled;
}

// A game that needs the old colour-math path keeps it, whatever the box says.
void followOldEngineOption() { quirks.altColourMathPath = quirks.tileSkipTestDisabled || guiSettings.oldEngineOption; }

// Any method other than MMX counts as unticked, so the first click leads to MMX and the next to
// the plain copy.
void toggleMmx() { options.copyMethod = options.copyMethod == CopyMethod::mmx ? CopyMethod::plain : CopyMethod::mmx; }

// Shows and steps `setting`, which is `bias` more than the number of frames it stands for. The digit stands at
// `digitX`, which is not the same distance into the box for both.
void addSkipSpinner(Controls& table, std::string title, int x, int digitX, u8& setting, int bias) {
    // Makes the action for one button. The sum is an int, so stepping down from 0 gives -1 and is
    // clamped, instead of wrapping round to 255. With a bias of 1 the range is 1 to 10, shown as 0
    // to 9, and the minus button can never reach the 0 that means automatic.
    const auto step = [&setting, bias](int by) {
        return [&setting, bias, by] { setting = std::clamp(setting + by, bias, bias + mostFramesSkipped); };
    };
    table.push_back(heading({5, 15}, std::move(title)));
    // The digit's place is given relative to the box: 106 - 96 = 10 for the automatic limit, 84 -
    // 75 = 9 for the fixed skip.
    table.push_back(ValueBox{{x, 13, x + 19, 21}, std::to_string(setting - bias), {digitX - x, 2}});
    table.push_back(stepButton({x + 22, 12}, "+", step(1)));
    table.push_back(stepButton({x + 33, 12}, "-", step(-1)));
}

// The same corner shows one of two spinners, depending on whether the skip is automatic. Most
// boxes switch a setting directly; those with an action also bring a second value into line with
// it.
class OptionsWindow final : public Window {
    Frame frame() override { return {"OPTIONS", 167, 180}; }

    Controls controls() override {
        // Rows are 10 apart, from 26 for row 0 to 176 for row 15. A new option needs a row number
        // of its own and perhaps a taller frame.
        const auto row = [](int k) { return Point{11, 26 + 10 * k}; };
        const bool automaticSkip = options.frameSkipSetting == 0;
        Controls table{
            CheckBox{row(0), "AUTO IMAGES/SEC", tickIf(automaticSkip), toggleAutomaticSkip, {'A', 0}},
            CheckBox{row(1), "NOUVEAU MOTEUR", tickIf(options.deferredRendererEnabled), toggleRenderer, {'N', 0}},
            checkBox(row(2), "VSYNC", options.vsyncEnabled, {'V', 0}, [] { config.vsync = options.vsyncEnabled; }),
            CheckBox{row(3), "SUPPORT MMX", tickIf(options.copyMethod == CopyMethod::mmx), toggleMmx, {'M', 0}},
            checkBox(row(4), "JOUEUR 3/4 => 1/2 ", config.multitapShareFlag, {'U', 0}, decideMultitap),
            checkBox(row(5), "FIX SIDEWINDER", guiSettings.sidewinderFix, {'S', 0}),
            checkBox(row(6), "I/S AU DEBUT", guiSettings.showFpsAtStart, {'P', 1}),
            checkBox(row(7), "30 HERZ POUR TURBO", guiSettings.turboAt30Hz, {'E', 2}),
            checkBox(row(8), "ACTIVER HORLOGE  ", guiSettings.showClock),
            checkBox(row(9), "RAPIDE AVANCEE  ", guiSettings.fastForwardOption),
            checkBox(row(10), "SRAM CHECK+SAUV", guiSettings.sramCheckAndSave),
            checkBox(row(11), "VIEUX MOTEUR  ", guiSettings.oldEngineOption, {}, followOldEngineOption),
            checkBox(row(12), "DERNIERE SAUVEGARDE ", guiSettings.loadLastSaveOption),
            checkBox(row(13), "AUTO-SAUVER/CHARGER ", guiSettings.autoSaveLoadState),
            checkBox(row(14), "NE PAS SAUVER CHEMIN   ", guiSettings.dontSavePaths),
            checkBox(row(15), "DESACTIVER LE SON    ", guiSettings.soundDisabledOption),
        };
        // The two spinners work on different settings. The limit for automatic skipping may be 0
        // and is stored as it is; the fixed skip is stored one higher, because its 0 is taken.
        if (automaticSkip)
            addSkipSpinner(table, "MAX SAUT IMAGE", 96, 106, guiSettings.maxFrameSkip, 0);
        else
            addSkipSpinner(table, "IMAGES/SEC", 75, 84, options.frameSkipSetting, 1);
        return table;
    }
};

} // namespace

Window& optionsWindow() { return theOnly<OptionsWindow>(); }

} // namespace tavro::gui
