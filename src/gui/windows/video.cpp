// CONFIG VIDEO: the screen mode, and the output options that the current mode offers.
#include "gui/canvas/screen.h"
#include "gui/modal.h"
#include "gui/windows/built_in.h"
#include "gui/windows/video_modes.h"
#include "platform/clock.h"
#include "settings/config.h"
#include "settings/gui_settings.h"
#include "shell/screen/screen_modes.h"

namespace tavro::gui {

namespace {

constexpr Rect noticeBox{43, 90, 213, 163};
// Ten seconds make 36 ticks to the second; the number in the text of changeNotice has to agree
// with it.
constexpr u32 confirmationTicks = 360; // ten seconds

const Notice changeNotice{noticeBox,
                          {{95, "TAVRO VA CHANGER L'AF-"},
                           {103, "FICHAGE. S'IL Y A   "},
                           {111, "DES PROBLEMES ATTEN-"},
                           {119, "DEZ 10 SECONDES POUR "},
                           {127, "REVENIR A L'ANCIEN. "},
                           {135, "       APPUYEZ SUR"},
                           {150, "UNE TOUCHE ! "}}};
// Broken between its two sentences, not inside a word.
const Notice confirmNotice{noticeBox, {{95, "VIDEO CHANGEE."}, {150, "PRESSEZ UNE TOUCHE"}}};

// Fits the reason into three lines between the fixed texts. Whatever does not fit in them is left
// out.
Notice failureNotice(std::string_view reason) {
    constexpr std::size_t lineLength = 25;
    Notice notice{noticeBox,
                  {{95, "VIDEO NON CHANGEE. INIT.  "}, {107, "VESA 2 IMPOSSIBLE  :"}, {151, "PRESSEZ TOU. "}}};
    for (const int y : {118, 128, 138}) {
        // Breaks at the last space that leaves at most 25 characters; a space at index 25 still
        // allows a full line. A reason of 30 characters with spaces at 10 and 22 gives a line of
        // 22 and a rest of 7.
        const std::size_t end = reason.size() <= lineLength ? reason.size() : reason.rfind(' ', lineLength);
        // A word too long for a line has no space to break at, so the text ends before it.
        if (end == std::string_view::npos)
            break;
        notice.lines.push_back({y, reason.substr(0, end)});
        // Drops the space at the break too. After the last piece there is none, and the minimum
        // keeps the prefix from exceeding what is left. Later rounds then add empty lines.
        reason.remove_prefix(std::min(end + 1, reason.size()));
    }
    return notice;
}

// Sets a mode and the GUI's palette, or says why the card refused.
std::optional<std::string> tryVideoMode(u8 mode) {
    // The index stays on the new mode even when setting it fails, so the caller must go back to
    // the old one itself.
    options.videoModeIndex = mode;
    vesa.vesaTryOnly = true;
    const bool set = setVideoMode();
    vesa.vesaTryOnly = false;
    // Returned as a string of its own, so that the reason outlasts the second attempt, which
    // restores the old mode.
    if (!set)
        return std::string(vesa.vesaErrorMessage);
    setGuiPalette();
    return std::nullopt;
}

// The renderer and the files' values change only once the user has seen the new mode and said so.
void applyVideoModeChoice(u8 mode) {
    // Has to come before the change, because the new mode may show nothing readable.
    showNotice(changeNotice);
    waitForAnyPress();

    // Kept before tryVideoMode() overwrites the index; it is the only record of where to go back
    // to.
    const u8 oldMode = options.videoModeIndex;
    const std::optional<std::string> failure = tryVideoMode(mode);
    if (!failure) {
        showNotice(confirmNotice);
        // Without a confirmation the code falls through to the old mode, just as after a failure,
        // and the configuration remains untouched.
        if (waitNoticeAnswer(confirmationTicks)) {
            config.videoMode = mode;
            // The mode is already the new one here. One byte per pixel turns the new renderer on,
            // any other depth turns it off, whatever it was before.
            config.newGfx = options.deferredRendererEnabled = currentScreenMode().bytesPerPixel == 1;
            return;
        }
    }

    // With no screen left to draw on, there is only the ordinary exit, which saves.
    if (tryVideoMode(oldMode))
        throw platform::Quit{};
    // Told only now that a working screen is back. If the mode was set but not confirmed, there is
    // no reason to show.
    if (failure) {
        showNotice(failureNotice(*failure));
        (void)waitNoticeAnswer(std::nullopt);
    }
}

// The configuration gets the value before the output is set up again. For chained VGA the mode
// itself is also set anew, with the palette after it, in the same order as in tryVideoMode().
void scanlinesChanged() {
    config.scanlines = options.scanlineMode;
    setOutputVideoMode();
    if (currentScreenMode().kind == ScreenKind::chainedVga) { // there, the card itself makes the dark lines
        setTweakedVgaMode();
        setGuiPalette();
    }
}

void pictureChanged() {
    config.interpolation = options.interpolationMode;
    setOutputVideoMode();
}

// Shared by both size boxes, so it saves both values whichever of them was clicked.
void scalingChanged() {
    guiSettings.savedFullScreen = options.screenScaling.fullScreen;
    guiSettings.savedSmallScreen = options.screenScaling.smallScreen;
    setOutputVideoMode();
}

// One of several boxes for the same setting, of which at most one is ticked.
template <class Setting>
CheckBox choiceBox(
    std::string label, Setting& setting, Setting choice, Action changed = [] {}) {
    // Clicking the ticked box returns the setting to its zero value; clicking another moves the
    // tick there. From full scanlines, the 50% box gives half, and a second click gives
    // ScanlineMode{}. `choice` and `changed` are copied because the action runs after this
    // function has returned.
    const auto toggle = [&setting, choice, changed] {
        setting = setting == choice ? Setting{} : choice;
        changed();
    };
    // The position is left empty for controls() to fill in, since it depends on the row.
    return {{}, std::move(label), tickIf(setting == choice), toggle};
}

// The order matters: the filter is settled first, because one that remains rules out triple
// buffering. A filter needs both the MMX copy and the 16-bit engine memory.
void dropUnusableOptions() {
    if (options.copyMethod != CopyMethod::mmx || !options.sixteenBitEngineMemory)
        guiSettings.outputFilterEngine = OutputFilter::none;
    if (!vesa.vesaTripleBufferCapable || guiSettings.outputFilterEngine != OutputFilter::none)
        guiSettings.tripleBuffering = false;
}

// The cursor of `modes` is only a proposal until the button passes it to applyVideoModeChoice();
// the mode in use is options.videoModeIndex, which the bottom line names.
class VideoWindow final : public Window {
    // Puts the cursor back on the mode in use, dropping a proposal that was never applied.
    void guiEntered() override { modes.jumpTo(options.videoModeIndex); }

    Frame frame() override { return {"CONFIG VIDEO", 170, 168}; }

    Controls controls() override {
        // Must run before the rows are made, so that their ticks show the settings after the
        // cleaning up.
        dropUnusableOptions();
        const auto modeName = [](int mode) { return std::string(Offers::byMode[mode].name); };
        Controls table{
            heading({5, 15}, "MODES VIDEO :"),
            ListBox{&modes, {{10, modeName}}},
            PushButton{{128, 60, 164, 71}, "ACTIVER  : ", [this] { applyVideoModeChoice(modes.cursor()); }},
            heading({6, 168}, "VER  : " + modeName(options.videoModeIndex)),
        };

        ScanlineMode& scanlines = options.scanlineMode;
        ScreenScaling& scaling = options.screenScaling;
        OutputFilter& filter = guiSettings.outputFilterEngine;
        // Each box is paired with the features that it needs from the mode. The first row serves
        // two of them with one setting and takes its label from the one on offer. Both partial
        // scanline strengths hang on the same feature.
        const std::pair<unsigned, CheckBox> rows[] = {
            {Offers::eagle | Offers::interpolation,
             choiceBox(currentModeOffers(Offers::eagle) ? "MOTEUR EAGLE" : "INTERPOLATION", options.interpolationMode,
                       true, pictureChanged)},
            {Offers::fullScreen, choiceBox("PLEIN ECRAN", scaling.fullScreen, true, scalingChanged)},
            {Offers::smallScreen, choiceBox("PETIT ECRAN ", scaling.smallScreen, true, scalingChanged)},
            {Offers::fullScanlines, choiceBox("PLEIN 1/2LIGNE", scanlines, ScanlineMode::full, scanlinesChanged)},
            {Offers::halfScanlines, choiceBox("50%  1/2 LIGNE", scanlines, ScanlineMode::half, scanlinesChanged)},
            {Offers::halfScanlines, choiceBox("25%  1/2 LIGNE", scanlines, ScanlineMode::quarter, scanlinesChanged)},
            {Offers::filters, choiceBox("MOTEUR 2XSAI", filter, OutputFilter::twoXSai)},
            {Offers::filters, choiceBox("MOTEUR SUPER EAGLE", filter, OutputFilter::superEagle)},
            {vesa.vesaTripleBufferCapable ? Offers::tripleBuffering : 0u,
             choiceBox("TRIPLE BUFFERING", guiSettings.tripleBuffering, true)},
        };
        int y = 73;
        // Copies each pair, because the array is const while the box is given its place and then
        // moved into the table.
        for (auto [flags, box] : rows) {
            box.at = {11, y};
            box.labelOffset = {15, 5};
            if (currentModeOffers(flags))
                table.push_back(std::move(box));
            // Counts rows that are left out too, so every box keeps its place in all modes and
            // gaps remain: PLEIN ECRAN is at 83 even when the row above it is missing.
            y += 10;
        }
        return table;
    }

    // Shows five modes at a time, 8 pixels apart, out of videoModeCount. The rows are indexes into
    // Offers::byMode, and the same numbers serve as mode indexes.
    ScrollList modes{
        {.box = {5, 26, 116, 69}, .firstRowY = 28, .rows = 5, .rowHeight = 8, .rowBias = 1, .trackMargin = 1},
        videoModeCount};
};

} // namespace

Window& videoWindow() { return theOnly<VideoWindow>(); }

} // namespace tavro::gui
