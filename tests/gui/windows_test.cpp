// What the controls of the settings windows do to the program.
#include "core/bus/memory_map.h"
#include "core/game_quirks.h"
#include "core/joypads.h"
#include "core/memory.h"
#include "gui/canvas/canvas.h"
#include "gui/canvas/colours.h"
#include "gui/desk.h"
#include "settings/config.h"
#include "settings/gui_settings.h"
#include "shell/input/players.h"
#include "shell/screen/screen_modes.h"

namespace tavro::gui {
namespace {

struct Box {
    int y; // of a point in the box
    // 0 for a box that has no letter.
    char shortcut;
    // Pointers, so that the values can be read again after a click. A flag may stand in one box
    // only, and the order counts when the lists are compared.
    std::vector<const bool*> flags; // those that follow it
};

class Windows : public Desk {
protected:
    // Each box, and its letter, switches its own flags and no others.
    void expectBoxes(WindowId id, const std::vector<Box>& boxes) {
        open(id);
        // Notes the flags of all the boxes, acts, and returns those that now differ, in the order
        // of the list. Comparing that with one box's flags therefore fails both when one of its
        // own stays and when another box's moves.
        const auto changedBy = [&](const Action& action) {
            std::vector<std::pair<const bool*, bool>> before;
            for (const Box& box : boxes)
                for (const bool* flag : box.flags)
                    before.emplace_back(flag, *flag);
            action();
            std::vector<const bool*> changed;
            for (const auto& [flag, value] : before)
                if (*flag != value)
                    changed.push_back(flag);
            return changed;
        };
        for (const Box& box : boxes) {
            // The boxes share x 14, so y alone tells them apart.
            EXPECT_EQ(changedBy([&] { click({14, box.y}); }), box.flags) << "at y " << box.y;
            // The letter comes after the click and switches the flags back, so a box with a letter
            // ends as it began, while one without stays switched. The text is a view of a single
            // char, with no terminator needed.
            EXPECT_TRUE(!box.shortcut || changedBy([&] { type({&box.shortcut, 1}); }) == box.flags) << box.shortcut;
        }
    }
};

TEST_F(Windows, OptionBoxes) {
    // Where a box lists two flags, both have to move at one click. If only config.vsync moved,
    // changedBy would return one pointer instead of two and the comparison would fail.
    expectBoxes(WindowId::options, {{40, 'n', {&options.deferredRendererEnabled, &config.newGfx}},
                                    {50, 'V', {&options.vsyncEnabled, &config.vsync}},
                                    {70, 'u', {&config.multitapShareFlag}},
                                    {80, 's', {&guiSettings.sidewinderFix}},
                                    {90, 'p', {&guiSettings.showFpsAtStart}},
                                    {100, 'e', {&guiSettings.turboAt30Hz}},
                                    {110, 0, {&guiSettings.showClock}},
                                    {120, 0, {&guiSettings.fastForwardOption}},
                                    {130, 0, {&guiSettings.sramCheckAndSave}},
                                    {140, 0, {&guiSettings.oldEngineOption, &quirks.altColourMathPath}},
                                    {150, 0, {&guiSettings.loadLastSaveOption}},
                                    {160, 0, {&guiSettings.autoSaveLoadState}},
                                    {170, 0, {&guiSettings.dontSavePaths}},
                                    {184, 0, {&guiSettings.soundDisabledOption}}});
    // The click and the letter above have left the n box as it was before them. The letter m
    // belongs to none of the boxes listed, so its effect is checked through the copy method.
    options.videoModeIndex = 5;
    type("nm");
    EXPECT_FALSE(options.deferredRendererEnabled);
    EXPECT_EQ(options.copyMethod, CopyMethod::mmx);
}

TEST_F(Windows, SoundBoxes) {
    expectBoxes(WindowId::sound, {{24, 'e', {&config.sound, &options.soundRequested}},
                                  {35, 's', {&config.stereo, &options.stereoEnabled}},
                                  {47, 0, {&guiSettings.soundRaisePitch}},
                                  {105, 'n', {&guiSettings.soundNoiseOff}},
                                  {115, 'v', {&config.reverseStereo}},
                                  {125, 0, {&guiSettings.soundSurround}},
                                  {135, 0, {&guiSettings.soundInterpolation}},
                                  {145, 0, {&guiSettings.soundLowPass}},
                                  {155, 0, {&guiSettings.soundBuffered}}});
}

// Every box here has a letter, so each is switched twice and the pointer's own options are back as
// they were before the next box is clicked.
TEST_F(Windows, GuiOptionBoxes) {
    expectBoxes(WindowId::guiOptions, {{26, 'm', {&guiSettings.guiMouseRelative}},
                                       {38, 's', {&guiSettings.guiMouseShadow}},
                                       {48, 'k', {&guiSettings.guiKeepMenuOpen}},
                                       {58, 'w', {&guiSettings.guiDefaultWindowPlacement}},
                                       {68, 'c', {&guiSettings.guiClickEntersGame}},
                                       {81, 'u', {&guiSettings.joypadControlsGui}}});
}

// Such a game draws wrongly on the new colour-math path, so the box may add the old one but never take it away.
TEST_F(Windows, OldEngineBoxLeavesTheGameThatNeedsTheOldEngineOnIt) {
    // The first flag marks the game as one that needs the old path, the second is that path in
    // use. Without the first, the box at y 140 switches the path along with its option, as
    // OptionBoxes shows.
    quirks.tileSkipTestDisabled = quirks.altColourMathPath = true;
    open(WindowId::options);
    click({14, 140});
    EXPECT_TRUE(guiSettings.oldEngineOption && quirks.altColourMathPath);
    // The second click takes back the user's option alone; the path stays on for the game's sake.
    click({14, 140});
    EXPECT_FALSE(guiSettings.oldEngineOption);
    EXPECT_TRUE(quirks.altColourMathPath);
    // Cleared so that a later test does not meet such a game.
    quirks.tileSkipTestDisabled = quirks.altColourMathPath = false;
}

TEST_F(Windows, FrameSkipStepsOncePerPressAndStopsAtItsEnds) {
    open(WindowId::options);
    click({120, 15});
    EXPECT_EQ(guiSettings.maxFrameSkip, 9);
    // Moving within the button while it is held must not count as another press: 9 becomes 8, not
    // 7.
    press({130, 15});
    moveTo({131, 15});
    release();
    EXPECT_EQ(guiSettings.maxFrameSkip, 8);

    options.showFps = true;
    // The letter leaves the automatic skip for a fixed one and hides the frame counter.
    type("a");
    EXPECT_EQ(options.frameSkipSetting, 2);
    EXPECT_FALSE(options.showFps);
    click({110, 15});
    click({110, 15});
    // The setting is one more than the number of frames skipped. The first click takes 2 to 1,
    // which skips none, and the second has to stop there.
    EXPECT_EQ(options.frameSkipSetting, 1); // not 0, which is automatic
}

// The digit of the fixed skip stands at x 84, in a box from 75; that of the automatic skip's limit at 106, in one
// from 96.
TEST_F(Windows, FrameSkipDigitStandsWhereEachSpinnerPutsIt) {
    open(WindowId::options);
    // Draws the windows afresh, then searches column by column from the left, so the first hit has
    // the smallest x. The search spans both spinners' boxes, so only one of them may show a green
    // digit at a time.
    const auto leftmostGreen = [&] {
        drawOpenWindows();
        for (int x = 70; x < 140; ++x)
            for (int y = 13; y <= 21; ++y)
                if (canvas.at(origin + Point{x, y}) == colour::green)
                    return x;
        // No real hit can be 0, as the search starts at x 70.
        return 0;
    };
    // Both spinners are made to show the same digit, 3, so that its shape cannot differ between
    // them.
    options.frameSkipSetting = 4; // a skip of 3 frames
    const int fixed = leftmostGreen();
    options.frameSkipSetting = 0;
    guiSettings.maxFrameSkip = 3;
    const int automatic = leftmostGreen();
    ASSERT_NE(fixed, 0);
    // The digit's own empty columns cancel out. If its first green column were one to the right of
    // its place, the two would be found at 85 and 107, and both sides would be 1.
    EXPECT_EQ(automatic - 106, fixed - 84);
}

TEST_F(Windows, SlidersFollowThePointerAlongTheirRow) {
    open(WindowId::sound);
    press({60, 89});
    EXPECT_EQ(options.volumeLevel, 45);
    // The slider keeps the pointer from press to release, so y no longer matters, and x 140 lies
    // past the end, where the volume stops at 100.
    moveTo({140, 115}); // over other controls
    release();
    EXPECT_EQ(std::pair(options.volumeLevel, config.volume), std::pair(u8{100}, u8{100}));

    open(WindowId::guiOptions);
    // The three sliders set one colour part each. One pixel from x 28 to 29 already makes the step
    // from 0 to 1, and x 152 gives 31.
    click({28, 104});
    click({29, 116});
    press({152, 130});
    EXPECT_EQ(guiSettings.guiBackgroundRgb, (std::array<u8, 3>{0, 1, 31}));
    // This point lies on the box for relative mouse movement, whose row is at y 26. The held
    // slider takes the move and goes to 0, and the box must not switch.
    moveTo({14, 28});
    EXPECT_EQ(guiSettings.guiBackgroundRgb[2], 0);
    EXPECT_FALSE(guiSettings.guiMouseRelative);
}

TEST_F(Windows, SoundRateRisesAndStartsOver) {
    open(WindowId::sound);
    // The indices do not follow the rates: after 44100 Hz, which is index 3, the next press starts
    // over at 8000 Hz, which is index 0.
    for (const int index : {5, 3, 0, 1, 4, 2}) { // 32000, 44100, 8000, 11025, 16000 and 22050 Hz
        type("r");
        EXPECT_EQ(std::pair(config.soundRate, options.sampleRateIndex), std::pair(u8(index), u8(index)));
    }
}

TEST_F(Windows, SlotPickerWrapsWithinItsRows) {
    open(WindowId::slotPicker);
    // The slots stand in two rows of five, 0 to 4 above 5 to 9. Left from 0 wraps to 4, down gives
    // 9, right wraps to 5 and not to 0, and up from 1 wraps to 6 in the same column.
    const std::pair<Navigation, int> steps[] = {{Navigation::left, 4},  {Navigation::down, 9}, {Navigation::right, 5},
                                                {Navigation::right, 6}, {Navigation::up, 1},   {Navigation::up, 6}};
    for (const auto& [navigation, slot] : steps) {
        key(navigation);
        EXPECT_EQ(options.stateSlot, slot);
    }
    click({71, 29});
    // A click in the gap must leave the slot chosen just before, 3.
    click({80, 47}); // between two
    EXPECT_EQ(options.stateSlot, 3);
}

TEST_F(Windows, ThirdPlayerPlugsInTheAdapterWhereTheCartridgeAllowsIt) {
    open(WindowId::controllers);
    controllerWindow().chosenFromMenu(2);
    const auto apply = [&] {
        click({130, 40});
        return controllerPorts.multitapEnabled;
    };
    click({20, 70}); // the fifth device
    // Filled with a mark, so that a 0 afterwards shows which joystick has lost its calibration:
    // entry 0 here, while entry 4, that of the second port, keeps its 7.
    guiSettings.joystickCalibration.fill(7);
    EXPECT_TRUE(apply());
    EXPECT_EQ(guiSettings.inputDevicePlayer3, InputDevice::joystick6Buttons);
    EXPECT_NE(guiSettings.player34Keys[0][PadButton::b], 0);
    EXPECT_EQ(std::pair(guiSettings.joystickCalibration[0], guiSettings.joystickCalibration[4]), std::pair(0u, 7u));

    // A reference into the cartridge's header, so each write changes the ROM itself.
    // buildBankBasePointers() has to run after it for the new chip byte to count.
    u8& chips = romBuffer[0x7FD6];
    chips = 0x35; // an SA-1
    buildBankBasePointers();
    EXPECT_FALSE(apply());
    open(WindowId::options);
    // The letter switches the sharing of the adapter and back, so the option ends unchanged, but
    // the adapter is decided anew each time. With the chip it stays out; without it, the same two
    // letters plug it in.
    type("uu");
    EXPECT_FALSE(controllerPorts.multitapEnabled);
    chips = 0;
    buildBankBasePointers();
    type("uu");
    EXPECT_TRUE(controllerPorts.multitapEnabled);
}

// The box moves the player to the other game port with the device that the list shows, whatever the player had.
TEST_F(Windows, SecondPortBoxMovesThePlayersPadThere) {
    open(WindowId::controllers);
    controllerWindow().chosenFromMenu(0);
    // Set directly and not through the window, so that the player's device and the device marked
    // in the list differ when the box is clicked.
    inputDeviceOf(0) = InputDevice::keyboard;
    click({20, 70}); // the fifth device
    guiSettings.joystickCalibration.fill(7);
    click({8, 167});
    EXPECT_TRUE(guiSettings.usePort209[0]);
    EXPECT_EQ(inputDeviceOf(0), InputDevice::joystick6Buttons);
    EXPECT_GE(keyMapOf(0)[PadButton::b], 0x100); // the codes of port 209h
    EXPECT_LT(keyMapOf(0)[PadButton::b], 0x180);
    // Only the joystick on the port moved to has to be calibrated again; moving back below clears
    // entry 0 instead.
    EXPECT_EQ(std::pair(guiSettings.joystickCalibration[0], guiSettings.joystickCalibration[4]), std::pair(7u, 0u));

    click({8, 167});
    EXPECT_FALSE(guiSettings.usePort209[0]);
    EXPECT_GE(keyMapOf(0)[PadButton::b], 0x80);
    EXPECT_LT(keyMapOf(0)[PadButton::b], 0x100);
    EXPECT_EQ(guiSettings.joystickCalibration[0], 0);
}

TEST_F(Windows, VideoOptionsExistOnlyInTheirModes) {
    open(WindowId::video);
    options.videoModeIndex = 0;
    // Clicks all nine rows where other modes have their options; in mode 0 none may react.
    for (int y = 78; y <= 158; y += 10)
        click({14, y});
    EXPECT_FALSE(options.interpolationMode || options.screenScaling.fullScreen || guiSettings.tripleBuffering);
    EXPECT_EQ(options.scanlineMode, ScanlineMode::off);

    options.videoModeIndex = 5;
    // Writing the index alone does not switch the screen, and the rest of the test needs mode 5 to
    // be really set.
    ASSERT_TRUE(setVideoMode());
    // The three boxes exclude each other, so each click replaces the mode before it. Clicking
    // quarter a second time switches scanlines off.
    for (const auto& [y, mode] : {std::pair{108, ScanlineMode::full},
                                  {118, ScanlineMode::half},
                                  {128, ScanlineMode::quarter},
                                  {128, ScanlineMode::off}}) {
        click({14, y});
        EXPECT_EQ(std::pair(options.scanlineMode, config.scanlines), std::pair(mode, mode));
    }
    // The filter at y 138 is clicked last, after triple buffering at 158. Without MMX it must not
    // be taken, and so must not cost the triple buffering either.
    for (const int y : {78, 88, 98, 158, 138})
        click({14, y});
    drawOpenWindows();
    EXPECT_TRUE(config.interpolation && guiSettings.savedFullScreen && guiSettings.savedSmallScreen);
    EXPECT_TRUE(guiSettings.tripleBuffering);
    EXPECT_EQ(guiSettings.outputFilterEngine, OutputFilter::none); // filters need MMX

    // Now a filter can be chosen, and choosing it switches triple buffering off.
    options.copyMethod = CopyMethod::mmx;
    click({14, 148});
    drawOpenWindows();
    EXPECT_EQ(guiSettings.outputFilterEngine, OutputFilter::superEagle);
    EXPECT_FALSE(guiSettings.tripleBuffering);
}

} // namespace
} // namespace tavro::gui
