// A setting changed in the middle of a game must be seen or heard at once, and just as after a restart.
#include "support/gui_script.h"

namespace tavro::test {
namespace {

// The window must be open for its control to be clicked, and which control lies at a point can
// depend on the video mode.
struct Change {
    const char* name;
    WindowId window;
    Point click;
    // Kept as text because it is passed straight on after "-v"; the sound tests do not read it.
    const char* videoMode = "1";

    // PrintToStringParamName builds each test's name from this output, so the names must be unique
    // within their list and hold only letters, digits and underscores.
    friend std::ostream& operator<<(std::ostream& stream, const Change& change) { return stream << change.name; }
};

class Setting : public testing::TestWithParam<Change> {
protected:
    Setting() { writeGuiSettings(tavro); }

    // Every visit takes equally long, whether its click hits a control or only the window's body.
    static GuiScript visit(bool hit) {
        GuiScript script;
        script.enterGui().open(GetParam().window).click(hit ? GetParam().click : Point{2, 12});
        return script.leaveGui();
    }

    // The runs of one test share this machine, so a setting that one run changes is what the next
    // run starts with.
    Headless tavro;
};

using PictureSetting = Setting;

// The untouched run has to come first, since the click of the second run is kept. The third run
// clicks only the window's body and so shows the kept setting after a restart.
TEST_P(PictureSetting, Shows) {
    tavro.addCartridge("capture/still");
    const auto picture = [&](bool hit) {
        tavro.play(visit(hit).screen("game.png"), {"-v", GetParam().videoMode, "game.smc"});
        return tavro.picture("game.png");
    };
    const Screenshot untouched = picture(false);
    const Screenshot changed = picture(true);
    // Without this, a click that missed its control would pass the comparison below, as all three
    // pictures would be the same.
    EXPECT_NE(changed, untouched);
    EXPECT_EQ(changed, picture(false));
}

// The mode decides what a point means: {14, 78} is Eagle in mode 4 but Interpolation in mode 5,
// and {14, 108} is a different scanline box in mode 1 than in mode 9.
const Change pictureChanges[] = {
    {"Clock", WindowId::options, {14, 110}},
    {"ScanlinesOfTheCard", WindowId::video, {14, 108}},
    {"Eagle", WindowId::video, {14, 78}, "4"},
    {"FullScreen", WindowId::video, {14, 88}, "3"},
    {"SmallScreen", WindowId::video, {14, 98}, "8"},
    {"FullScanlines", WindowId::video, {14, 108}, "9"},
    {"HalfScanlines", WindowId::video, {14, 118}, "10"},
    {"QuarterScanlines", WindowId::video, {14, 128}, "5"},
    {"Interpolation", WindowId::video, {14, 78}, "5"},
    {"TwoXSai", WindowId::video, {14, 138}, "5"},
    {"SuperEagle", WindowId::video, {14, 148}, "5"},
};
INSTANTIATE_TEST_SUITE_P(Gui, PictureSetting, testing::ValuesIn(pictureChanges), testing::PrintToStringParamName());

using SoundSetting = Setting;

TEST_P(SoundSetting, IsHeard) {
    tavro.addCartridge("gui/witness");
    tavro.write("config/tavro/TAVRO.CFG",
                "Sound = 1\r\nStereo = 1\r\nReverseStereo = 1\r\n"); // surround turns the right side
    // The recording starts after the GUI has been left, so it holds the game's sound under the new
    // setting.
    const auto samples = [&](bool hit) {
        tavro.play(visit(hit).add("audio game.wav").wait(10));
        return tavro.sound("game.wav").samples;
    };
    const std::vector<i16> untouched = samples(false);
    // Two runs without a change must agree to the sample, or the difference below would prove
    // nothing. The changed run comes last because its setting stays for later runs.
    ASSERT_TRUE(untouched == samples(false));
    EXPECT_FALSE(samples(true) == untouched);
}

const Change soundChanges[] = {
    {"Sound", WindowId::sound, {14, 26}},           {"Stereo", WindowId::sound, {14, 35}},
    {"Pitch", WindowId::sound, {14, 44}},           {"Rate", WindowId::sound, {20, 65}},
    {"Volume", WindowId::sound, {50, 91}},          {"Surround", WindowId::sound, {14, 126}},
    {"Interpolation", WindowId::sound, {14, 136}},  {"LowPass", WindowId::sound, {14, 146}},
    {"NoSoundAtAll", WindowId::options, {14, 180}},
};
INSTANTIATE_TEST_SUITE_P(Gui, SoundSetting, testing::ValuesIn(soundChanges), testing::PrintToStringParamName());

// "I/S AU DEBUT" is kept for the next start, and does nothing to this one.
TEST(StartSetting, FrameCounterShowsFromTheNextStart) {
    // Each call has its own machine, so the click of one case cannot reach the other. The second
    // run on that machine starts from what the first one kept.
    const auto pictures = [](bool hit) {
        Headless tavro;
        writeGuiSettings(tavro);
        tavro.addCartridge("capture/still");
        GuiScript script;
        script.enterGui().open(WindowId::options).click(hit ? Point{14, 90} : Point{2, 12}).leaveGui();
        tavro.play(script.wait(20).screen("now.png"));
        tavro.play(GuiScript().wait(40).screen("next.png"));
        return std::pair(tavro.picture("now.png"), tavro.picture("next.png"));
    };
    const auto [untouchedNow, untouchedNext] = pictures(false);
    const auto [changedNow, changedNext] = pictures(true);
    EXPECT_EQ(changedNow, untouchedNow);
    EXPECT_NE(changedNext, untouchedNext);
}

// The GUI's own options show in the GUI.
TEST(GuiSetting, PointerShadowCanBeSwitchedOff) {
    const auto pointer = [](bool hit) {
        Headless tavro;
        writeGuiSettings(tavro);
        tavro.addCartridge("capture/still");
        GuiScript script;
        script.enterGui().open(WindowId::guiOptions).click(hit ? Point{14, 38} : Point{2, 12});
        tavro.play(script.add("point 220 190").wait(2).screen("gui.png"));
        // The pointer's y of 190 is row 206 of the picture, so it stands at (10, 6) in this cut,
        // with room for a shadow below and to its right.
        return tavro.picture("gui.png").crop(210, 200, 30, 30); // the picture lies 16 rows down the screen
    };
    const Screenshot shadowed = pointer(false);
    const Screenshot plain = pointer(true);
    EXPECT_NE(plain, shadowed);
    // The shadow adds colours of its own, so the count tells which picture has it; a difference
    // alone would also pass with the two swapped.
    EXPECT_LT(plain.countColours(), shadowed.countColours());
}

TEST(GuiSetting, ChooserNamesFilesAsItsButtonsSay) {
    Headless tavro;
    writeGuiSettings(tavro);
    tavro.write("notes.txt", "not a game");
    tavro.addCartridge("gui/witness", "Our%20game.smc");
    GuiScript script;
    // The button at y 192 adds the other files to the list and, clicked again, takes them away;
    // those at 175 and 183 then choose titles and long names. Only the long name shows "%20" as a
    // space.
    script.open(WindowId::fileChooser).screen("roms.png").click({13, 192}).screen("all.png");
    script.click({13, 192}).click({13, 175}).screen("titles.png").click({13, 183}).screen("long.png");
    tavro.play(script, {});
    EXPECT_FALSE(showsText(tavro.picture("roms.png"), "NOTES.TXT"));
    EXPECT_TRUE(showsText(tavro.picture("roms.png"), "OUR%20GAME.SMC"));
    EXPECT_TRUE(showsText(tavro.picture("all.png"), "NOTES.TXT"));
    EXPECT_TRUE(showsText(tavro.picture("all.png"), "OUR%20GAME.SMC"));
    EXPECT_FALSE(showsText(tavro.picture("titles.png"), "NOTES.TXT"));
    EXPECT_TRUE(showsText(tavro.picture("titles.png"), "WITNESS"));
    EXPECT_TRUE(showsText(tavro.picture("long.png"), "OUR GAME.SMC"));
}

class ScreenMode : public testing::TestWithParam<int> {};

// Each mode is entered from the next one in the list, which is mostly of the other colour depth.
TEST_P(ScreenMode, ShowsTheGameAsAfterARestart) {
    Headless tavro;
    writeGuiSettings(tavro);
    tavro.addCartridge("capture/still");
    GuiScript script;
    script.enterGui().open(WindowId::video).click({120, 29}).click({140, 65}); // one step up
    script.tap("space").tap("space").leaveGui().screen("changed.png");
    // The run starts one mode above the wanted one and gets there by the click, so for mode 9 it
    // starts in mode 10.
    tavro.play(script, {"-v", std::to_string(GetParam() + 1), "game.smc"});
    // No "-v" here: the mode has to come from the settings that the first run left.
    tavro.play(GuiScript().wait(40).screen("restarted.png"));
    // Two blank pictures would be equal too, so the game must be seen to be there.
    EXPECT_GT(tavro.picture("changed.png").countColours(), 100);
    EXPECT_EQ(tavro.picture("changed.png"), tavro.picture("restarted.png"));
    EXPECT_TRUE(tavro.readText("config/tavro/TAVRO.CFG").find("VideoMode = " + std::to_string(GetParam())) !=
                std::string::npos);
}

// The end of the range is left out: modes 0 to 9 are tested, and 10 serves only as a start.
INSTANTIATE_TEST_SUITE_P(Gui, ScreenMode, testing::Range(0, 10));

} // namespace
} // namespace tavro::test
