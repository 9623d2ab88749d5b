// The paths that lead through several parts of the program, followed with tests/cartridges/app/tally.s. However the
// game came by its tally, it must look as on a plain cartridge on which nothing was done but pressing the buttons.
#include "base/little_endian.h"
#include "support/gui_script.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <tuple>

namespace tavro::test {
namespace {

// Builds one small counting game as nine cartridges that differ in header and file name, drives
// the whole program on them with scripted keys and clicks, and compares its screenshots with those
// of an undisturbed run. A test gathers its steps in a GuiScript and hands it to Crossing::play;
// expected() then draws the reference with the mode and settings that the fixture holds at that
// moment. A test that changes either must therefore do so before it asks for the reference. The
// Closing tests at the end stop the program at each place where it waits for the user and look at
// what it wrote on leaving.
constexpr std::string_view addOne = "home", switchLines = "0x36", switchLight = "insert"; // A, Select, X

// The name also becomes the file name of the battery and the name of the parameterised test, where
// GoogleTest takes letters, digits and underscores. A new kind needs a first letter that is still
// free; F, H, S, D, B, W, P, C and L are taken.
struct Kind {
    std::string name; // the file chooser tells them apart by the first letter
    u8 typeByte = 0x02;
    bool hiRom = false;
    u8 country = 1;

    [[nodiscard]] std::string file() const { return name + ".smc"; }
    bool operator==(const Kind&) const = default;
    friend std::ostream& operator<<(std::ostream& stream, const Kind& kind) { return stream << kind.name; }
};

const Kind plain{"LoRom"}, pal{"Pal", 0x02, false, 2}, superFx{"Fx", 0x15}, sa1{"Sa1", 0x35};
// The order counts: TakesUpItsStateAfterAGameOfAnotherKind loads the entry that follows its own in
// between.
const Kind kinds[] = {
    superFx, {"HiRom", 0x02, true}, sa1,  {"Dsp1", 0x05}, {"BanksOfSdd1", 0x43}, {"WindowOfDsp1", 0x05, true},
    pal,     {"C4", 0xF3},          plain};

void addTally(const Headless& tavro, const Kind& kind) {
    Bytes image = cartridgeImage("app/tally");
    // Sets bit 0 for a HiROM kind and leaves the byte as it is for the others.
    image[0x7FD5] |= kind.hiRom;
    image[0x7FD6] = kind.typeByte;
    image[0x7FD9] = kind.country;
    // The header is patched first, while it lies at its LoROM place. The zeros put in front then
    // carry it to the HiROM place: in a 32 KB image, from 0x7FD5 to 0xFFD5.
    if (kind.hiRom)
        image.insert(image.begin(), image.size(), 0);
    tavro.write(kind.file(), image);
}

GuiScript started() { return GuiScript().wait(16); }

// Extends the caller's script in place and returns it, so a call can stand alone as a statement or
// go on as a chain. The wait gives the new game time to start before the next key.
GuiScript& changeTo(GuiScript& script, const Kind& kind) {
    return script.tap("esc").open(WindowId::fileChooser).type(kind.name.substr(0, 1)).tap("enter").wait(20);
}

// Without the message line and what lies below it.
Screenshot top(const Screenshot& picture) { return picture.crop(0, 0, picture.width, picture.height * 3 / 4); }

class Crossing : public testing::Test {
protected:
    Crossing() {
        writeGuiSettings(tavro, settings);
        for (const Kind& kind : kinds)
            addTally(tavro, kind);
    }

    // The folder of `tavro` outlives the call, so a second play in the same test finds the states,
    // batteries and movies of the first. The switches of the caller come before the mode and the
    // cartridge.
    void play(const GuiScript& script, const Kind& kind = plain, Arguments switches = {}) {
        switches.insert(switches.end(), {"-v", mode, kind.file()});
        tavro.play(script, switches);
    }

    // The value is also the number of presses in expected(): 0 leaves the lines alone, 1 switches
    // them once.
    enum Height { normal, tall };

    // Uses a folder of its own, so no state, battery or cheat of the test can reach the reference.
    [[nodiscard]] Screenshot expected(int tally, Height height = normal) const {
        Headless untroubled;
        writeGuiSettings(untroubled, settings);
        addTally(untroubled, plain);
        untroubled.play(started().tap(addOne, tally).tap(switchLines, height).screen("game.png"),
                        {"-v", mode, plain.file()});
        return untroubled.picture("game.png");
    }

    [[nodiscard]] Screenshot picture(const std::string& name) const { return tavro.picture(name + ".png"); }

    // One sample above 1000 is enough; silence or faint noise stays below.
    [[nodiscard]] bool toneIsHeard(const std::string& name) const {
        const std::vector<i16> samples = tavro.sound(name + ".wav").samples;
        return std::ranges::any_of(samples, [](i16 sample) { return sample > 1000; });
    }

    // The file is written by the program, so it is up to date after play() has returned. Byte 0
    // holds the tally, and bytes 2 and 3 a count of frames, low byte first.
    [[nodiscard]] Bytes battery(const Kind& kind) const { return tavro.read(kind.name + ".SRM"); }

    std::string mode = "3";
    GuiSettings settings;
    Headless tavro;
};

// The other tests prove something only if a wrong tally or height changes the part of the picture
// that top() keeps.
TEST_F(Crossing, ThePictureTellsTalliesAndHeightsApart) {
    EXPECT_NE(top(expected(1)), top(expected(2)));
    EXPECT_NE(top(expected(1)), top(expected(1, tall)));
}

class EveryKind : public Crossing, public testing::WithParamInterface<Kind> {};

// Each run takes up the state of the one before, in another renderer: key 8 switches between the two of a mode.
TEST_P(EveryKind, HandsItsStateFromRendererToRenderer) {
    // Leaves a state with a tally of 1 and the tall picture. The lines are not switched again
    // below, so each later run must get its height from the state.
    play(started().tap(addOne).tap(switchLines).tap("f2"), GetParam());
    int tally = 1;
    for (const char* screenMode : {"2", "3"}) {
        mode = screenMode;
        for (const int switches : {0, 1}) {
            SCOPED_TRACE("mode " + mode + ", key 8 pressed " + std::to_string(switches));
            GuiScript script = started().tap("8", switches).tap("f4").add("audio game.wav");
            // Loads the last state, adds one and saves again. The four runs therefore show 2, 3, 4
            // and 5, and an error in one of them is carried into the next.
            play(script.tap(addOne).screen("game.png").tap("f2"), GetParam(), {"-s"});
            EXPECT_EQ(top(picture("game")), top(expected(++tally, tall)));
            EXPECT_TRUE(toneIsHeard("game"));
        }
    }
}

TEST_P(EveryKind, GoesOnUnderTheDebuggerAndFromAStateSavedThere) {
    // With -d the program starts in the debugger, so the first F1 lets the game run and the second
    // comes back. The tally is 1 by then.
    GuiScript script = GuiScript().tap("f1").wait(16).tap(addOne).tap("f1");
    script.tap("m").wait(16).type("7e0008").tap("enter").type("1").tap("enter"); // asks for one more
    // The game has to run on for a while to see the request, here under the debugger's trace,
    // which brings the tally to 2.
    script.tap("t").type("40000").tap("enter").wait(4);
    // The prompt for a new value shows the old one, which is how the tally is read; Esc then
    // leaves it unchanged. F2 saves the state with the tally at 2.
    script.tap("m").wait(16).type("7e0000").tap("enter").add("text tally").tap("esc").tap("f2");
    // Two presses make 4 for the first picture. Loading the state in the debugger goes back to 2,
    // and one more press makes 3 for the second.
    script.tap("f1").tap(addOne, 2).screen("on.png").tap("f1").tap("f4").tap("f1").tap(addOne).screen("back.png");
    play(script, GetParam(), {"-d"});

    EXPECT_NE(tavro.readText("tally").find("Previous Value: 02"), std::string::npos) << tavro.readText("tally");
    EXPECT_EQ(top(picture("on")), top(expected(4)));
    EXPECT_EQ(top(picture("back")), top(expected(3)));
}

// A state made before the GUI loaded a game of another kind still restores all of its own game's chip.
TEST_P(EveryKind, TakesUpItsStateAfterAGameOfAnotherKind) {
    const auto* const next = std::ranges::find(kinds, GetParam()) + 1;
    // The last kind has no successor and takes the first: after LoRom comes Fx.
    const Kind& other = next == std::end(kinds) ? kinds[0] : *next;
    GuiScript script = started().tap(addOne, 2).tap(switchLines).tap("f2");
    // The three presses in the other game must not show later: the state holds 2, and the press
    // after loading it makes 3. Without the load, a fresh start would show 1.
    changeTo(script, other).tap(addOne, 3);
    changeTo(script, GetParam()).tap("f4").tap(addOne).screen("game.png");
    play(script, GetParam());
    EXPECT_EQ(top(picture("game")), top(expected(3, tall))) << "after " << other;
}

// The GUI's reset starts the chip afresh too: its count begins again with the game's.
TEST_P(EveryKind, StartsAfreshAfterAResetFromTheGui) {
    GuiScript script = started().tap(addOne, 2).tap(switchLines).tap("esc").open(WindowId::reset).type("y");
    play(script.wait(30).tap(addOne).screen("game.png"), GetParam());
    // The reset undoes the switched lines as well, hence the normal height.
    EXPECT_EQ(top(picture("game")), top(expected(1)));
}

INSTANTIATE_TEST_SUITE_P(Cartridges, EveryKind, testing::ValuesIn(kinds), testing::PrintToStringParamName());

// The instruction after the wait for the chip's answer is reached only when the chip runs under the debugger too.
TEST_F(Crossing, TheDebuggerBreaksWhereTheChipHasAnsweredStepsOnAndGoesBackToTheGame) {
    const Bytes image = cartridgeImage("app/tally");
    const std::tuple<Kind, u8, std::string> answers[] = {{sa1, 0x01, "LDA $3001"}, {superFx, 0x04, "LDA $3004"}};
    for (const auto& [kind, port, load] : answers) {
        SCOPED_TRACE(kind.name);
        // The 65816 code for LDA with an absolute address, low byte first: AD 01 30 is LDA $3001.
        const std::array<u8, 3> code = {0xAD, port, 0x30};
        const auto found = std::ranges::search(image, code);
        ASSERT_FALSE(found.empty());
        // A second match would leave it open which of the two the breakpoint should name.
        ASSERT_TRUE(std::ranges::search(found.end(), image.end(), code.begin(), code.end()).empty());
        const auto offset = found.begin() - image.begin();
        // The sum below is right only in the first 32 KB, which LoROM shows at $8000 in bank 0:
        // offset 0x0123 becomes 8123.
        ASSERT_LT(offset, 0x8000);
        std::ostringstream address;
        address << std::uppercase << std::hex << std::setfill('0') << std::setw(4) << 0x8000 + offset;

        GuiScript script = GuiScript().tap("f1").wait(16).tap(addOne).tap("f1");
        script.tap("m").wait(16).type("7e0008").tap("enter").type("1").tap("enter"); // asks for one more
        // The request is still open when the breakpoint is set, so the search ends at the load
        // that follows the chip's answer.
        script.tap("b").wait(16).type(address.str()).tap("enter").wait(16).add("text found");
        // One step carries out the load and shows the RTS behind it. Back in the game the tally is
        // 2, and the last press makes 3.
        script.tap("enter").wait(4).add("text stepped").tap("f1").tap(addOne).screen("back.png");
        play(script, kind, {"-d"});

        EXPECT_NE(tavro.readText("found").find("00" + address.str() + " " + load), std::string::npos)
            << tavro.readText("found");
        EXPECT_NE(tavro.readText("stepped").find(" RTS"), std::string::npos) << tavro.readText("stepped");
        EXPECT_EQ(top(picture("back")), top(expected(3)));
    }
}

// With the automatic state, each chip game that the GUI goes back to is where it was left.
TEST_F(Crossing, TheAutomaticStateTakesEachChipGameBackWhereItWasLeft) {
    settings.autoSaveLoadState = true;
    // The constructor has already written the settings without this change, so they must be
    // written again.
    writeGuiSettings(tavro, settings);
    GuiScript script = started().tap(addOne, 2).tap(switchLines);
    // SuperFX is left at 1. SA-1 comes back at 2 and is raised to 3, still tall, and SuperFX comes
    // back at 1 and is raised to 2 at normal height.
    changeTo(script, superFx).tap(addOne);
    changeTo(script, sa1).tap(addOne).screen("sa1.png");
    changeTo(script, superFx).tap(addOne).screen("fx.png");
    play(script, sa1);
    EXPECT_EQ(top(picture("sa1")), top(expected(3, tall)));
    EXPECT_EQ(top(picture("fx")), top(expected(2)));
}

TEST_F(Crossing, NothingOfATallDarkGameStaysForTheNextOfAnotherKind) {
    GuiScript script = started();
    // A game starts light and at normal height, so one press of each key makes it tall and dark
    // just before the next is loaded. The first round does this to the SA-1 game that play()
    // starts with.
    for (const Kind& kind : kinds)
        changeTo(script.tap(switchLines).tap(switchLight), kind).tap(addOne, 2).screen(kind.name + ".png");
    play(script, sa1);

    // Compared whole, not through top(), so that leftovers at the lower edge count too.
    const Screenshot two = expected(2);
    for (const Kind& kind : kinds) {
        EXPECT_EQ(picture(kind.name), two) << kind;
        EXPECT_EQ(battery(kind).at(0), 2) << kind;
    }
}

// What the exit writes: the whole BW-RAM of an SA-1, the first 64 KB of SuperFX RAM when its type byte ends in 5,
// and otherwise the 2 KB that the header's size code 1 asks for.
std::size_t batterySize(const Kind& kind) {
    if (kind.typeByte == sa1.typeByte)
        return 128 * 1024;
    return kind.typeByte == superFx.typeByte ? 64 * 1024 : 2 * 1024;
}

// A game that the GUI comes back to finds its own battery, whatever kind of game was played in between.
TEST_F(Crossing, EachKindGetsItsOwnBatteryBackAfterAPlainGame) {
    for (const Kind& kind : kinds) {
        if (kind.name == plain.name)
            continue;
        SCOPED_TRACE(kind.name);
        // The folder is shared by all rounds, and the 1 of the round before would otherwise
        // satisfy the last check.
        std::filesystem::remove(tavro.path(plain.name + ".SRM"));
        GuiScript script = started().tap(addOne, 3);
        changeTo(script, plain).tap(addOne);
        // No key is pressed on these two returns: a press would write a new tally over the one
        // that should have been kept.
        changeTo(script, kind).wait(30);
        changeTo(script, plain).wait(30);
        play(script, kind);

        EXPECT_EQ(battery(kind).size(), batterySize(kind));
        EXPECT_EQ(battery(kind).at(0), 3);
        EXPECT_EQ(battery(plain).size(), batterySize(plain));
        EXPECT_EQ(battery(plain).at(0), 1);
    }
}

TEST_F(Crossing, TheFrameRateFollowsTheCartridgeThatTheGuiLoads) {
    // Waits count sixtieths of a second, whatever the cartridge. The run of 0 seconds measures the
    // frames of starting and changing, which cancel out in the difference: 2 seconds leave 100
    // frames for PAL and 120 otherwise.
    const auto framesOf = [&](const Kind& first, const Kind& second, int seconds) {
        GuiScript script = started();
        play(changeTo(script, second).wait(60 * seconds), first);
        return load16(&battery(second).at(2));
    };
    constexpr u8 palBit = 0x10;
    EXPECT_NEAR(framesOf(plain, pal, 2) - framesOf(plain, pal, 0), 100, 1);
    EXPECT_TRUE(battery(pal).at(1) & palBit);
    EXPECT_NEAR(framesOf(pal, plain, 2) - framesOf(pal, plain, 0), 120, 1);
    EXPECT_FALSE(battery(plain).at(1) & palBit);
}

TEST_F(Crossing, APalGameKeepsFiftyFramesASecondAfterItsStateIsLoaded) {
    play(started().tap("f2"), pal);
    const auto framesAfterLoading = [&](int seconds) {
        GuiScript script = started();
        // Starts with a game of sixty frames, so the rate must change on loading the cartridge and
        // survive the state. Both runs load the same state, and so count on from the same frame.
        play(changeTo(script, pal).tap("f4").wait(60 * seconds), plain);
        return load16(&battery(pal).at(2));
    };
    EXPECT_NEAR(framesAfterLoading(2) - framesAfterLoading(0), 100, 1);
}

// Frames that leave the pads alone take a byte each in a movie, so its length counts them: fifty a second.
TEST_F(Crossing, APalMovieHoldsFiftyFramesASecondAndPlaysBackItsTallPicture) {
    // Removes the old movie first, so that the size returned is that of the new recording.
    const auto record = [&](int frames, GuiScript playing = GuiScript()) {
        std::filesystem::remove(tavro.path("Pal.TMV"));
        GuiScript script = started().tap("esc").open(WindowId::movie).click({20, 38}).leaveGui();
        play(script.add(playing).wait(frames), pal);
        return tavro.read("Pal.TMV").size();
    };
    // Converted before subtracting, because the sizes are unsigned and a shorter second movie
    // would wrap round to a huge number.
    EXPECT_NEAR(static_cast<double>(record(120)) - static_cast<double>(record(0)), 100, 1);

    // Leaves a movie of two presses and the tall picture for the playback below; its size is of no
    // interest here.
    record(0, GuiScript().tap(addOne, 2).tap(switchLines));
    play(started().tap("esc").open(WindowId::movie).click({20, 22}).wait(120).screen("played.png"), pal);
    EXPECT_EQ(top(picture("played")), top(expected(2, tall)));
}

// Loading another game from the GUI ends a movie, recorded or played, and the next game keeps its own battery.
TEST_F(Crossing, AMovieEndsWhenTheGuiLoadsAnotherGame) {
    GuiScript recording = started().tap("esc").open(WindowId::movie).click({20, 38}).leaveGui().tap(addOne, 2);
    // The press after the change belongs to the plain game and must reach its battery as 1, not as
    // a continuation of the two recorded ones.
    play(changeTo(recording, plain).tap(addOne), sa1);
    EXPECT_EQ(battery(plain).at(0), 1);

    GuiScript playing = started().tap("esc").open(WindowId::movie).click({20, 22}).wait(120).screen("played.png");
    // The battery still holds 1 from the run above, yet two presses leave 2, because the game
    // counts from its start and not from the battery.
    play(changeTo(playing, plain).tap(addOne, 2).screen("after.png"), sa1);
    EXPECT_EQ(top(picture("played")), top(expected(2)));
    EXPECT_EQ(top(picture("after")), top(expected(2)));
    EXPECT_EQ(battery(plain).at(0), 2);
}

TEST_F(Crossing, CheatsOutlastAStateLoadAndAreNotPartOfAState) {
    GuiScript script = started().tap(addOne).tap("f2").tap("esc").open(WindowId::cheatList);
    script.type("7e000005").tap("enter", 2).type("00ffdb02").tap("enter", 2); // the tally, and the bonus in ROM
    // The state was saved at 1, so the load puts 1 back and the cheat must raise it to 5 again;
    // the bonus adds 2 to what is shown. The second F2 saves while both cheats are on.
    play(script.leaveGui().tap("f4").screen("cheated.png").tap("f2"));
    // A new run without cheats. The 5 has become part of the saved RAM and one press makes 6, but
    // the bonus was in ROM and is gone.
    play(started().tap("f4").tap(addOne).screen("honest.png"));
    EXPECT_EQ(top(picture("cheated")), top(expected(5 + 2)));
    EXPECT_EQ(top(picture("honest")), top(expected(5 + 1)));
}

TEST_F(Crossing, AShorterPictureLeavesNothingOfTheTallOne) {
    constexpr int untilMessagesAreGone = 120;
    settings.outputFilterEngine = OutputFilter::superEagle;
    writeGuiSettings(tavro, settings);
    for (const char* screenMode : {"5", "3", "0"}) {
        mode = screenMode;
        // Two presses go to the tall picture and back by the game itself. The state is saved at
        // normal height, and the third press makes the picture tall again for the load to undo.
        GuiScript script = started().tap(switchLines, 2).screen("by-game.png").tap("f2").tap(switchLines);
        // The whole picture is compared, so the message about the state has to disappear first.
        play(script.tap("f4").wait(untilMessagesAreGone).screen("by-state.png"));
        EXPECT_EQ(picture("by-game"), expected(0)) << "mode " << mode;
        EXPECT_EQ(picture("by-state"), expected(0)) << "mode " << mode;
    }
}

TEST_F(Crossing, TheGuiShowsTheMiddleOfATallPicture) {
    play(started().tap("esc").screen("normal.png").leaveGui().tap(switchLines).tap("esc").screen("tall.png"));
    const auto belowTheMenu = [&](const char* name, int row) { return picture(name).crop(32, row, 256, 60); };
    // Two empty strips would be equal too, so the strip must hold some of the game's picture.
    EXPECT_GT(belowTheMenu("tall", 150).countColours(), 10u);
    // Row 150 of the tall picture shows what row 158 shows of the normal one: the GUI has moved
    // the view 8 rows down.
    EXPECT_EQ(belowTheMenu("tall", 150), belowTheMenu("normal", 150 + 8));
}

TEST_F(Crossing, ADarkGameIsStillDarkAfterTheGuiAndLightsUpAgain) {
    for (const char* screenMode : {"2", "3"}) {
        mode = screenMode;
        GuiScript script = started().tap(switchLight).tap("esc").screen("gui.png").leaveGui().screen("dark.png");
        play(script.tap(switchLight).screen("lit.png"));
        EXPECT_TRUE(showsText(picture("gui"), "SAUVEGARDE"));
        // A single colour over the whole picture means that nothing of the GUI is left on it
        // either.
        EXPECT_EQ(picture("dark").countColours(), 1u) << "mode " << mode;
        EXPECT_EQ(picture("lit"), expected(0)) << "mode " << mode;
    }
}

TEST_F(Crossing, AMovieIsRecordedThroughChangesOfScreenAndSoundAndAScreenshot) {
    // The first press comes before the recording starts, so playback shows 3 only if the movie
    // also brings the tally it began with.
    GuiScript script = started().tap(addOne).tap("esc").open(WindowId::movie).click({20, 38}).leaveGui();
    script.tap(addOne).tap(switchLines);
    script.tap("esc").open(WindowId::video).click({120, 29}).click({140, 65}).tap("space", 2); // from mode 3 to 2
    script.open(WindowId::sound).click({14, 26}).click({14, 35}).click({20, 65}).leaveGui();   // on, stereo, rate
    script.add("audio recorded.wav").tap("f1").tap("enter").tap(addOne).screen("recorded.png");
    play(script, superFx);
    // The script has left mode 3, so the reference must be drawn in mode 2.
    mode = "2";
    EXPECT_EQ(top(picture("recorded")), top(expected(3, tall)));
    EXPECT_TRUE(toneIsHeard("recorded"));
    constexpr std::size_t pcxLastRow = 10;
    // The PCX header keeps the number of the last row here, counted from 0: 237 stands for 238
    // rows.
    EXPECT_EQ(load16(&tavro.read("IMAGE.PCX").at(pcxLastRow)), 237);

    // Plays the movie in a mode that was not used while recording.
    mode = "10";
    play(started().tap("esc").open(WindowId::movie).click({20, 22}).wait(120).screen("played.png"), superFx);
    EXPECT_EQ(top(picture("played")), top(expected(3, tall)));
}

// ---- Closing the window wherever the program waits for the user ----

struct Wait {
    const char* name;
    GuiScript script;
    std::string_view text = {}; // in the GUI's font or on the text screen; without one, the game is covered
    // Switches also mark a wait in the debugger, whose text is read from the text screen and not
    // from a picture.
    Arguments switches = {};

    friend std::ostream& operator<<(std::ostream& stream, const Wait& wait) { return stream << wait.name; }
};

GuiScript in(WindowId window) { return GuiScript().tap("esc").open(window); }
GuiScript modeChange() { return in(WindowId::video).click({120, 29}).click({140, 65}); }
// Expects a running game: under -d, F1 goes from the debugger to the game and back, so the test
// presses it once beforehand.
GuiScript debugger(std::string_view key) { return GuiScript().tap("f1").tap(key).wait(16); }

std::vector<Wait> waits() {
    return {
        {"SlotPicker", GuiScript().tap("f3")},
        {"ToolsMenu", GuiScript().tap("f1")},
        {"SongSearch", GuiScript().tap("f1").tap("down", 2).tap("enter")},
        {"Menu", GuiScript().tap("esc"), "SAUVEGARDE"},
        {"KeyPrompt", in(WindowId::controllers).click({50, 103}), "ENTER THE KEY"},
        {"Calibration", in(WindowId::controllers).click({20, 54}).click({130, 40}).click({130, 55}),
         "TENEZ HAUT/GAUCHE"},
        {"ModeWarning", modeChange(), "TAVRO VA CHANGER"},
        {"ModeOnTrial", modeChange().tap("space"), "VIDEO CHANGEE"},
        {"ModeRefused", modeChange().add("card without 320 240 8").tap("space"), "VIDEO NON CHANGEE"},
        {"InvalidCheat", in(WindowId::cheatList).type("7e01231r").tap("enter", 2), "INVALID CODE!"},
        {"Debugger", debugger("enter"), "65816", {"-d"}},
        {"DebuggerPrompt", debugger("m"), "Enter Address", {"-d"}},
        {"EndlessSearch", debugger("b").type("7f0000").tap("enter"), "Locating Breakpoint", {"-d"}},
    };
}

class Closing : public Crossing, public testing::WithParamInterface<Wait> {};

// Nothing can be written before the last moment, so the battery file is the exit's.
TEST_P(Closing, SavesTheBatteryAndKeepsTheScreenMode) {
    const bool debugging = !GetParam().switches.empty();
    // Gives the check at the end a known mode to find, even when the window closes while another
    // one is on trial.
    tavro.write("config/tavro/TAVRO.CFG", "VideoMode = 3\r\n");
    // `debugging` serves as a count: one F1 to leave the debugger, or none. The press makes the
    // tally 1, the value that the battery must hold at the end.
    GuiScript script = GuiScript().tap("f1", debugging).wait(16).tap(addOne).add("refuse fileWrite");
    script.add(GetParam().script).wait(4).add(debugging ? "text last" : "screen last.png");
    play(script.add("allow fileWrite"), sa1, GetParam().switches);

    if (debugging)
        EXPECT_NE(tavro.readText("last").find(GetParam().text), std::string::npos) << tavro.readText("last");
    else if (GetParam().text.empty())
        EXPECT_NE(picture("last"), expected(1));
    else
        EXPECT_TRUE(showsText(picture("last"), GetParam().text));
    EXPECT_EQ(battery(sa1).at(0), 1);
    EXPECT_NE(tavro.readText("config/tavro/TAVRO.CFG").find("VideoMode = 3"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Window, Closing, testing::ValuesIn(waits()), testing::PrintToStringParamName());

} // namespace
} // namespace tavro::test
