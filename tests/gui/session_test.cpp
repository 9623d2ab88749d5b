// The whole program, worked through its GUI.
#include "settings/config.h"
#include "support/gui_script.h"

#include <random>

namespace tavro::test {
namespace {

// In the form gameColour returns, each channel either 0 or 0xFF. The game's picture is blue when
// left alone and red while enter, or the key bound in its place, is held.
constexpr u32 blue = 0x0000FF;
constexpr u32 red = 0xFF0000;
constexpr std::string_view configFile = "config/tavro/TAVRO.CFG";

// The GUI's picture as it was drawn, from a mode that shows it wider or taller: every second column of a mode
// 512 or more wide, and a row only where it differs from the one above in a mode more than 256 high. The GUI has
// no two equal rows in a line of text.
Screenshot guiPicture(const Screenshot& shot) {
    const int step = shot.width >= 512 ? 2 : 1;
    Screenshot drawn{shot.width / step, 0, {}};
    for (int y = 0; y < shot.height; ++y) {
        const Screenshot row = shot.crop(0, y, shot.width, 1);
        // Compared with the row directly above, so a run of any length leaves one row. Blank space
        // between lines of text shrinks to one row too, so heights in the result mean nothing.
        if (shot.height > 256 && y > 0 && row == shot.crop(0, y - 1, shot.width, 1))
            continue;
        for (int x = 0; x < drawn.width; ++x)
            drawn.pixels.push_back(row.at(x * step, 0));
        ++drawn.height;
    }
    return drawn;
}

// The settings written here keep the first-run notice away, which FirstRun gets by doing without
// them. A script played with no arguments begins in game.smc and has to enter the GUI; one played
// with {} begins in the GUI with no game.
class Gui : public testing::Test {
protected:
    Gui() {
        writeGuiSettings(tavro);
        tavro.addCartridge("gui/witness");
    }

    // The colour that the game paints, without the DAC's low bits.
    [[nodiscard]] u32 gameColour(std::string_view file) const {
        const Screenshot shot = tavro.picture(file);
        // The top bit of each channel decides: 0x0000F8 becomes 0x000080, then 1 after the shift,
        // then 0x0000FF. If the sampled square has more than one colour, as with a window over it,
        // the result is 0, which matches neither constant.
        const u32 bright = shot.at(shot.width / 2, shot.height / 2) & 0x808080;
        return shot.crop(shot.width / 4, shot.height / 4, 64, 64).countColours() == 1 ? (bright >> 7) * 0xFF : 0;
    }

    [[nodiscard]] int starts(std::string_view batteryFile = "game.SRM") const {
        // The game's counter begins at 0xFF, so a stored 0 means one start and a stored 1 means
        // two. The mask turns 0xFF into no start at all. The battery file must exist and hold a
        // byte.
        return (tavro.read(batteryFile).at(0) + 1) & 0xFF;
    }

    [[nodiscard]] testing::AssertionResult shows(std::string_view file, std::string_view text) const {
        return showsText(tavro.picture(file), text);
    }

    [[nodiscard]] bool configSays(std::string_view line) const {
        return tavro.readText(configFile).find(line) != std::string::npos;
    }

    // Of the recording's last tenth of a second.
    [[nodiscard]] int loudness(std::string_view file, int channel = 0) const {
        const Recording recording = tavro.sound(file);
        const std::vector<i16> samples = recording.channel(channel);
        // A recording too short to judge counts as silence. The test for empty is needed when the
        // rate is 0 as well, where 0 < 0 would let an empty range through to the dereference
        // below.
        if (std::ssize(samples) < recording.rate / 10 || samples.empty())
            return 0;
        const auto [low, high] = std::minmax_element(samples.end() - recording.rate / 10, samples.end());
        return *high - *low;
    }

    // The 39th of the forty in order.
    static constexpr std::string_view longName = "roms/Zone of the Long Night (Europe) [!]";
    // The 38 fillers sort first, then the long name, then zzz.smc. Two-digit numbers keep the
    // fillers in numeric order. Only the long name holds a cartridge, so a selection that is off
    // by one starts no game and leaves no battery file.
    void addFortyRoms() const {
        for (int i = 10; i < 48; ++i)
            tavro.write("roms/filler" + std::to_string(i) + ".sfc", "");
        tavro.write("roms/zzz.smc", "");
        tavro.addCartridge("gui/witness", std::string(longName) + ".SmC");
    }

    Headless tavro;
};

TEST(FirstRun, NoticeEndsOnZAndNeverComesBack) {
    Headless tavro;
    GuiScript script;
    // Enter, Escape and a click must all leave the notice up, for notice.png is taken after them.
    script.tap("enter").tap("esc").click({100, 100}).screen("notice.png").tap("z").screen("menu.png");
    script.type("q").tap("enter").screen("too-late.png");
    tavro.play(script, {});
    EXPECT_TRUE(showsText(tavro.picture("notice.png"), "PREMIER LANCEMENT"));
    EXPECT_FALSE(showsText(tavro.picture("menu.png"), "PREMIER LANCEMENT"));
    EXPECT_TRUE(showsText(tavro.picture("menu.png"), "SAUVEGARDE"));
    // The program ended on q and enter, before the script reached this picture.
    EXPECT_FALSE(tavro.exists("too-late.png"));
    EXPECT_EQ(tavro.read("config/tavro/TGUICFG.DAT").size(), 2332);

    // Same folder, second run: the settings written by the first one suppress the notice.
    tavro.play(GuiScript().screen("again.png"), {});
    EXPECT_FALSE(showsText(tavro.picture("again.png"), "PREMIER LANCEMENT"));
}

TEST_F(Gui, LoadsByKeyboardAloneAndAgainFromTheRecentList) {
    addFortyRoms();
    GuiScript script;
    // Right goes to the directories, r jumps to ROMS and left returns to the files. The 39th file
    // is 38 steps below the first: two pages of 15 and 8 single rows.
    script.tap("enter").tap("right").type("r").tap("enter").tap("left").tap("pagedown", 2).tap("down", 8);
    tavro.play(script.screen("list.png").tap("enter").wait(20).screen("game.png"), {"-j"});
    EXPECT_TRUE(shows("list.png", "ZONE OF THE LONG NIGHT"));
    EXPECT_EQ(gameColour("game.png"), blue);

    tavro.play(GuiScript().tap("left").screen("recent.png").tap("enter").wait(20), {"-j"});
    EXPECT_TRUE(shows("recent.png", "1.ZONE OF THE LON..."));
    // One start from the chooser and one from the recent list. The count lasts over both runs
    // because it is kept in the battery file.
    EXPECT_EQ(starts(std::string(longName) + ".SRM"), 2);
}

TEST_F(Gui, LoadsByMouseAloneAndAgainFromTheRecentList) {
    addFortyRoms();
    GuiScript script;
    script.open(WindowId::fileChooser).doubleClick({170, 40 + 3 * 7}); // ".", "..", "CONFIG", "ROMS"
    script.choose(Menu::other, 4).click({100, 4});                     // saving must not lose the directory
    // The drag scrolls to the end, where 15 rows show files 26 to 40. Row 13, counted from 0, is
    // then the 39th, at 40 + 13 * 7 = 131.
    script.drag({150, 50}, {150, 136}).click({20, 40 + 13 * 7}).click({200, 160});
    tavro.play(script.wait(20), {});
    tavro.play(GuiScript().choose(Menu::recentRoms, 0).wait(20), {});
    EXPECT_EQ(starts(std::string(longName) + ".SRM"), 2);
}

TEST_F(Gui, HeldKeyRepeatsAfterTenTicksAndThenEveryTwo) {
    // Every file is a real cartridge, so the name of the battery file tells where the selection
    // stopped.
    for (int i = 10; i < 40; ++i)
        tavro.addCartridge("gui/witness", std::to_string(i) + ".smc");
    // 51 frames are 30.9 ticks: a step at once, at tick 10, and ten more.
    tavro.play(GuiScript().tap("enter").add("down down\nwait 51\nup down\nwait 4").tap("enter").wait(9), {});
    // Twelve steps down from 10.smc: one at once, one at tick 10, and ten at ticks 12 to 30.
    EXPECT_TRUE(tavro.exists("22.SRM"));
}

TEST_F(Gui, CorruptArchiveLeavesTheGameAndBothBatteryFiles) {
    tavro.write("other/bad.zip", std::string_view("PK\3\4 and then nothing of use"));
    tavro.write("other/bad.SRM", "precious");
    GuiScript script;
    script.enterGui().open(WindowId::fileChooser).tap("right").type("o").tap("enter").tap("left").tap("enter");
    script.screen("failed.png").leaveGui().add("down enter").wait(5).screen("game.png").tap("f2");
    tavro.play(script);
    EXPECT_TRUE(shows("failed.png", "CHARGEMENT IMPOSSIBLE"));
    // Red needs a running game that still answers enter, so the old game survived the failed load.
    EXPECT_EQ(gameColour("game.png"), red);
    EXPECT_EQ(starts(), 1);
    // The state saved after the failure still carries the old game's name.
    EXPECT_TRUE(tavro.exists("game.TST"));
    // The whole directory is compared, so a stray state or battery file beside the archive fails
    // too.
    EXPECT_EQ(tavro.list("other"), (Arguments{"bad.SRM", "bad.zip"}));
    EXPECT_EQ(tavro.readText("other/bad.SRM"), "precious");
}

TEST_F(Gui, ReboundKeysWorkInTheGameAndAfterARestart) {
    // Holds o for the picture, where it should act as enter did, then taps F2, which should no
    // longer save a state.
    const auto useThem = [](GuiScript& script) -> GuiScript& {
        return script.wait(10).add("down o").wait(5).screen("start.png").add("up o").tap("f2").wait(2);
    };
    GuiScript script;
    script.enterGui().open(WindowId::controllers).click({50, 143}).screen("prompt.png").tap("o");
    script.open(WindowId::hotKeys).click({40, 160}).tap("p").click({95, 160}).tap("esc").screen("keys.png");
    tavro.play(useThem(script.leaveGui()));
    EXPECT_TRUE(shows("prompt.png", "ENTER THE KEY"));
    EXPECT_TRUE(shows("keys.png", "CAPTURES")); // Escape answered the prompt and did not close the window
    // Escape as an answer clears the key, stored as 0.
    EXPECT_EQ(readGuiSettings(tavro).keyLoadState, 0);
    EXPECT_EQ(gameColour("start.png"), red);
    EXPECT_FALSE(tavro.exists("game.TST"));

    GuiScript again;
    // Only p is added to the same steps. F2 saved nothing in the first run, so the state file
    // comes from the new key, read back from disk.
    tavro.play(useThem(again).tap("p"));
    EXPECT_EQ(gameColour("start.png"), red);
    EXPECT_TRUE(tavro.exists("game.TST"));
}

TEST_F(Gui, WhatAnswersTheKeyPromptDoesNothingElseWhileItIsHeld) {
    writeGuiSettings(tavro, {.joypadControlsGui = true});
    GuiScript script;
    script.add("pad 0 plugged 1").open(WindowId::controllers).click({20, 62}).click({130, 40});
    script.click({90, 113}).add("pad 0 a 1").wait(30).add("pad 0 a 0").wait(8).screen("pad.png"); // B, for Escape
    script.click({90, 103}).add("down esc").wait(30).add("down esc").wait(8).screen("key.png");   // the key repeats
    tavro.play(script, {});
    for (const char* file : {"pad.png", "key.png"}) {
        // The window still being open shows that the held button or key did not also act as
        // Escape; the prompt being gone shows that it was taken as the answer.
        EXPECT_TRUE(shows(file, "DIAGONALES")) << file;
        EXPECT_FALSE(shows(file, "ENTER THE KEY")) << file;
    }
}

TEST_F(Gui, TallPictureSurvivesAVisitAndAStateSavedThere) {
    GuiScript script;
    script.wait(20).screen("short.png").tap("0x36").screen("tall.png").enterGui();
    const Arguments withBlackBorder{"-v", "3", "game.smc"};
    tavro.play(script.open(WindowId::stateConfirmation).type("y").leaveGui().wait(130).screen("back.png"),
               withBlackBorder);
    // This run never taps 0x36, so the tall picture can come only from the loaded state.
    tavro.play(GuiScript().wait(20).tap("f4").wait(130).screen("loaded.png"), withBlackBorder);
    // Without this difference the two comparisons below would prove nothing.
    EXPECT_NE(tavro.picture("short.png"), tavro.picture("tall.png"));
    EXPECT_EQ(tavro.picture("loaded.png"), tavro.picture("tall.png"));
    EXPECT_EQ(tavro.picture("back.png"), tavro.picture("tall.png"));
}

TEST_F(Gui, StatesAndResetAskFirst) {
    GuiScript script;
    script.enterGui().open(WindowId::slotPicker).tap("right").tap("enter");
    script.open(WindowId::stateConfirmation).tap("enter"); // the focus is on "no"
    // The picker goes on from the slot chosen before, so the same steps now reach slot 2.
    script.open(WindowId::slotPicker).tap("right").tap("enter");
    script.open(WindowId::stateConfirmation).click({30, 35});
    script.open(WindowId::reset).type("n").open(WindowId::reset).type("y");
    tavro.play(script.wait(10));
    EXPECT_FALSE(tavro.exists("game.TS1"));
    EXPECT_TRUE(tavro.exists("game.TS2"));
    // One start at launch and one from the reset answered with y; had n reset as well, there would
    // be three.
    EXPECT_EQ(starts(), 2);

    GuiScript load;
    load.enterGui().open(WindowId::slotPicker).click({53, 31}).open(WindowId::stateConfirmation, 1).screen("ask.png");
    // Left moves the focus from "no" to "yes". The menu in loaded.png shows that loading a state
    // does not leave the GUI by itself.
    tavro.play(load.tap("left").tap("enter").screen("loaded.png").leaveGui().screen("game.png"));
    EXPECT_TRUE(shows("loaded.png", "CONFIG"));
    EXPECT_TRUE(shows("ask.png", "CHARGER L'ETAT ?"));
    EXPECT_EQ(gameColour("game.png"), blue);
}

TEST_F(Gui, AutomaticStateIsSavedAtEntryAndLoadedWithTheRom) {
    // Replaces the settings file from the constructor. The key opens the chooser straight from the
    // game, and enter takes the one ROM there, the game already running.
    writeGuiSettings(tavro, {.keyLoadRom = Key::l, .autoSaveLoadState = true});
    tavro.play(GuiScript().wait(20).tap("l").screen("chooser.png").tap("enter").wait(20));
    EXPECT_TRUE(shows("chooser.png", "CHOISISSEZ LA ROM"));
    EXPECT_TRUE(tavro.exists("game.TSS"));
    EXPECT_EQ(starts(), 1); // it went on instead of starting again
}

TEST_F(Gui, SoundSwitchedOnAfterASilentStartIsHeard) {
    GuiScript script;
    script.enterGui().open(WindowId::sound).type("e").add("audio on.wav").leaveGui().wait(20);
    tavro.play(script);
    EXPECT_GT(loudness("on.wav"), 2000);

    // Emptied so that nothing the first run may have saved carries over into the second.
    tavro.write(configFile, "");
    tavro.play(script, {"-dd", "game.smc"});
    EXPECT_EQ(loudness("on.wav"), 0);
}

// The card still plays and interrupts, so the game runs as it would with a loudspeaker; the user is told once,
// though the card starts again after every visit to the GUI.
TEST_F(Gui, WithoutASoundDeviceTheGameGoesOnSilentAfterOneLine) {
    constexpr std::string_view told = "tavro: no sound device: playing without sound\n";
    GuiScript script;
    script.add("audio tone.wav").wait(30).enterGui().leaveGui().enterGui().leaveGui().wait(20).screen("game.png");
    for (const bool refused : {false, true}) {
        const std::string output =
            tavro.play((refused ? "refuse audioDevice\n" : "") + std::string(script), {"-s", "game.smc"}).output;
        // When the line is missing, first is npos and first + 1 wraps to 0, so the second search
        // covers the whole output and again finds nothing.
        const std::size_t first = output.find(told);
        EXPECT_EQ(first != std::string::npos, refused) << output;
        EXPECT_EQ(output.find(told, first + 1), std::string::npos) << output;
        EXPECT_EQ(loudness("tone.wav") > 2000, !refused);
        EXPECT_EQ(gameColour("game.png"), blue);
    }
    // One start for each of the two runs; the visits to the GUI added none.
    EXPECT_EQ(starts(), 2);
}

TEST_F(Gui, VisitKeepsTheCommandLinesSoundAndSwapsSidesOnEveryToggle) {
    for (const std::string_view toggles : {"v", "vv"}) {
        // Each pass must begin with the sides as the command line sets them, not as the pass
        // before left them.
        tavro.write(configFile, "");
        GuiScript script;
        script.enterGui().open(WindowId::sound).type(toggles).add("audio tone.wav").leaveGui().wait(20);
        tavro.play(script, {"-s", "-z", "-r", "5", "game.smc"});
        EXPECT_NEAR(tavro.sound("tone.wav").rate, 32000, 1000);
        // Fatal, because channel 1 is read below.
        ASSERT_EQ(tavro.sound("tone.wav").channels, 2);
        // An odd number of toggles moves the sound to channel 1; two bring it back to channel 0.
        const int heardOn = toggles.size() % 2;
        EXPECT_GT(loudness("tone.wav", heardOn), 2000) << toggles;
        EXPECT_LT(loudness("tone.wav", 1 - heardOn), 100) << toggles;
    }
}

// The constructor only writes the script, up to accepting the warning, and each test adds its
// ending and plays it. The click at y 46 is two rows of 8 below the first at 30, and the list
// starts at mode 1, hence mode 3.
class VideoChange : public Gui {
protected:
    // From mode 1 to mode 3, 320 by 240 in 16 bits, which would switch the new engine off.
    VideoChange() { script.open(WindowId::video).click({20, 46}).click({140, 65}).screen("warning.png").tap("space"); }

    GuiScript script;
};

TEST_F(VideoChange, StaysWhenConfirmed) {
    // 700 frames go past the ten seconds, about 600 frames, after which an unanswered change is
    // undone.
    tavro.play(script.screen("new.png").tap("space").wait(700).screen("later.png"), {});
    EXPECT_TRUE(shows("warning.png", "TAVRO VA CHANGER"));
    EXPECT_TRUE(shows("new.png", "VIDEO CHANGEE"));
    EXPECT_EQ(tavro.picture("later.png").width, 320);
    EXPECT_TRUE(configSays("VideoMode = 3") && configSays("NewGfx = 0"));
}

// The list shows five modes from the one in use, or from the sixth; the prompt is broken between its sentences.
TEST_F(Gui, PromptAfterAVideoChangeIsWholeWordsInEveryMode) {
    for (int mode = 0; mode < videoModeCount; ++mode) {
        // The run starts in a mode that puts the wanted one among the five rows in sight. Mode 7
        // starts from 5 and is clicked two rows down, at y 46; modes 0 and 5 are picked while
        // already in use.
        const int start = mode < 5 ? 0 : mode < 10 ? 5 : 6;
        const std::string file = "mode" + std::to_string(mode) + ".png";
        GuiScript script;
        script.open(WindowId::video).click({20, 30 + 8 * (mode - start)}).click({140, 65}).tap("space");
        tavro.play(script.screen(file).tap("space"), {"-v", std::to_string(start)});
        // Undoes the stretching first, so that the text is compared at the size it was drawn in.
        const Screenshot prompt = guiPicture(tavro.picture(file));
        EXPECT_TRUE(showsText(prompt, "VIDEO CHANGEE.")) << file;
        EXPECT_TRUE(showsText(prompt, "PRESSEZ UNE TOUCHE")) << file;
        EXPECT_FALSE(showsText(prompt, "CHANGEE.P")) << file;
        EXPECT_TRUE(configSays("VideoMode = " + std::to_string(mode))) << file;
    }
}

TEST_F(VideoChange, RevertsAfterTenSecondsEvenWithAButtonOrAKeyHeld) {
    // The press that accepts the warning is never released, so it is still down when the prompt
    // appears and must not answer it.
    GuiScript stuck;
    stuck.open(WindowId::video).click({20, 46}).click({140, 65}).add("press left").wait(8);
    // Here the accepting key stays down and repeats; a repeat is no new answer either.
    GuiScript repeating;
    repeating.open(WindowId::video).click({20, 46}).click({140, 65}).add("down space\nwait 4\ndown space\nwait 4");
    for (GuiScript unconfirmed : {script, stuck, repeating}) {
        // Still the new mode shortly before ten seconds, and the old one once they are over.
        tavro.play(unconfirmed.wait(570).screen("before.png").wait(30).screen("after.png"), {});
        EXPECT_EQ(tavro.picture("before.png").width, 320);
        EXPECT_EQ(tavro.picture("after.png").width, 256);
        EXPECT_TRUE(shows("after.png", "MODES VIDEO"));
        EXPECT_TRUE(configSays("VideoMode = 1") && configSays("NewGfx = 1"));
    }
}

TEST_F(VideoChange, ExplainsARefusal) {
    // The refusal goes ahead of the whole script, so it holds before the mode is touched.
    tavro.play("refuse vbe\n" + std::string(script.screen("refused.png").tap("space").screen("after.png")), {});
    EXPECT_TRUE(shows("refused.png", "VESA 2 IMPOSSIBLE"));
    EXPECT_TRUE(shows("after.png", "VER  : 256X256X8B"));
    EXPECT_TRUE(configSays("VideoMode = 1") && configSays("NewGfx = 1"));
}

TEST_F(Gui, SavesAndLeavesWhenNoModeCanBeSetAgain) {
    GuiScript script;
    script.open(WindowId::guiOptions).type("k").open(WindowId::video).click({20, 46}).click({140, 65});
    // Refused only after the window is open and the mode chosen. Neither the new mode nor the old
    // one can then be set, so the program ends and the text is never written.
    tavro.run(script.add("refuse vbeSetMode").tap("space").wait(20).add("text too-late"), {"-v", "2"});
    EXPECT_FALSE(tavro.exists("too-late"));
    // The option toggled with k just before must reach the disk although the program left by
    // itself.
    EXPECT_TRUE(readGuiSettings(tavro).guiKeepMenuOpen);
}

TEST_F(Gui, SaysTheSettingsWereSavedOnlyWhenTheyWere) {
    GuiScript script;
    // Both attempts share one run: the first is refused, the second allowed.
    script.add("refuse fileWrite").choose(Menu::other, 4).screen("failed.png");
    tavro.play(script.add("allow fileWrite").choose(Menu::other, 4).screen("saved.png").wait(90).screen("gone.png"),
               {});
    EXPECT_FALSE(shows("failed.png", "FICHIERS CONFIG. SAUVES"));
    EXPECT_TRUE(shows("saved.png", "FICHIERS CONFIG. SAUVES"));
    EXPECT_FALSE(shows("gone.png", "FICHIERS CONFIG. SAUVES"));
}

TEST_F(Gui, CanBeLeftWithoutAMouseWhenTheMenuIsKept) {
    writeGuiSettings(tavro, {.guiKeepMenuOpen = true});
    tavro.play("refuse mouse\n" + std::string(GuiScript().type("q").tap("enter").add("text too-late")), {});
    tavro.play(GuiScript().enterGui().type("q").tap("enter").add("text too-late"), {"-j", "game.smc"});
    // One check covers both runs, as a file left by either would still be there.
    EXPECT_FALSE(tavro.exists("too-late"));
}

TEST_F(Gui, RightClickGoesInAndOutOncePerClick) {
    writeGuiSettings(tavro, {.guiClickEntersGame = true});
    GuiScript script;
    // The button stays down for 20 frames. If holding it counted again, the picture would show the
    // game instead of the menu.
    script.wait(20).add("press right").wait(20).screen("gui.png").add("release right").wait(4);
    tavro.play(script.add("press right").wait(20).screen("game.png"));
    EXPECT_TRUE(shows("gui.png", "CHARGER"));
    EXPECT_EQ(gameColour("game.png"), blue);
}

TEST_F(Gui, StickIsCalibratedAndItsPadThenWorksTheMenus) {
    GuiScript script;
    script.add("pad 0 plugged 1").open(WindowId::controllers).click({20, 62}).click({130, 40}).click({130, 55});
    for (const std::string way : {"-32768", "32767"}) {
        // Both axes go to the same end together, left and up first as the prompt asks, and space
        // takes the reading.
        script.add("pad 0 leftx " + way + "\npad 0 lefty " + way).wait(30).screen("hold" + way + ".png");
        script.tap("space");
    }
    // The stick is centred before it is allowed to work the menus, so the later push is a fresh
    // one.
    script.add("pad 0 leftx 0\npad 0 lefty 0").tap("esc").open(WindowId::guiOptions).type("u").tap("esc");
    script.add("pad 0 leftx 32767").wait(8).add("pad 0 leftx 0").wait(8).screen("menu.png");
    tavro.play(script, {});

    EXPECT_TRUE(shows("hold-32768.png", "TENEZ HAUT/GAUCHE"));
    EXPECT_TRUE(shows("hold32767.png", "TENEZ BAS/DROITE"));
    EXPECT_TRUE(shows("menu.png", "EFFACER DONNEES")); // right of AUTRE
    const auto [left, up, right, down, a, b, c, d] = readGuiSettings(tavro).joystickCalibration;
    // Both axes got the same readings, so left equals up and right equals down.
    EXPECT_TRUE(left > 0 && left == up && right == down && left < right);
    EXPECT_EQ(a | b | c | d, 0);
}

// The sampled pixel should come out near (100, 80, 164) in both modes: 10 + 15, 10 + 10 and 10 +
// 31, each times 4.
TEST_F(Gui, LooksTheSameIn256And65536Colours) {
    std::vector<Screenshot> shots;
    for (const char* mode : {"2", "3"}) {
        tavro.play(GuiScript().enterGui().open(WindowId::information).screen("gui.png"), {"-v", mode, "game.smc"});
        // Both runs write gui.png, so the first picture is kept before the second replaces it.
        shots.push_back(tavro.picture("gui.png"));
        EXPECT_TRUE(showsText(shots.back(), "VERSION 0.991"));
    }
    // Pure blue is grey level 10 of 31; the tint (15, 10, 31) is added to it, in steps of 4.
    for (const Screenshot& shot : shots)
        for (const auto& [shift, level] : {std::pair{16, 25}, {8, 20}, {0, 41}})
            EXPECT_NEAR(shot.at(50, 200) >> shift & 0xFF, 4 * level, 5);
}

// It has most to tell under the sanitizers.
class Monkey : public Gui, public testing::WithParamInterface<int> {};

TEST_P(Monkey, CannotBreakIt) {
    // Seeded with the parameter, so a failing run can be repeated.
    std::mt19937 random(GetParam());
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };

    Bytes settings(2332);
    // Two bytes in three are 0 or 1, which suits switches; the others take any value. The fixed
    // bytes have to follow this loop, or it would overwrite them.
    for (u8& byte : settings)
        byte = below(3) ? below(2) : below(256);
    settings[0x7D2] = 1;                // the first run is over
    std::fill_n(&settings[0xC8], 8, 0); // no key quits,
    // This index lies within the eight bytes just cleared, so it has to be set after them.
    settings[0xCC] = Key::f9;           // and this one leads back from the game
    settings[6] = GetParam() % 2;       // windows open in sight, or wherever the file says
    tavro.write("config/tavro/TGUICFG.DAT", settings);
    addFortyRoms();

    constexpr std::string_view keys[] = {"up",  "down",      "left", "right", "enter", "esc", "pagedown", "end",
                                         "tab", "backspace", "a",    "e",     "r",     "y",   "1",        "7"};
    GuiScript script;
    script.enterGui();
    for (int i = 0; i < 1500; ++i) {
        // Of 40 draws, 1 opens a menu entry, 7 press a key, 4 release all keys and 28 move the
        // mouse and press or release its button.
        const int what = below(40);
        // F9 comes first to return from a game that an earlier step may have started. Rows run
        // from 0 to 7, so row 8 cannot be drawn.
        if (what == 0) // never FIN, which is row 8
            script.add("release left").tap("f9").choose(static_cast<Menu>(1 + below(6)), below(8));
        else if (what < 8)
            script.add("down " + std::string(keys[below(std::size(keys))]));
        else if (what < 12)
            for (const std::string_view key : keys)
                script.add("up " + std::string(key));
        else
            script.point({below(256), 16 + below(208)}).add(below(2) ? "press left" : "release left");
        script.wait(1);
    }
    tavro.play(script.screen("end.png"), {"-sn", "game.smc"});
    // The picture is the script's last step, so it exists only if the program lasted through all
    // 1500 steps.
    EXPECT_TRUE(tavro.exists("end.png")) << "it found FIN early";
}

// The end is exclusive, so the seeds are 1 to 4, two for each value of settings[6].
INSTANTIATE_TEST_SUITE_P(Seeds, Monkey, testing::Range(1, 5));

} // namespace
} // namespace tavro::test
