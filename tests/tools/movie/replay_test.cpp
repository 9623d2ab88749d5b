// Movies in the whole program: recorded in one process and played in another.
#include "core/cartridge.h"
#include "support/gui_script.h"

#include <algorithm>

namespace tavro::test {
namespace {

constexpr Point playButton{20, 22}, recordButton{20, 38}, stopButton{20, 54};

// The chip that the cartridge header declares. The name becomes the suffix of the test's name, and
// the two bytes replace the header's map mode and cartridge type.
struct Chip {
    const char* name;
    u8 mapMode, type;
};

// One test runs for each chip, on the same program image with two header bytes changed, so a
// difference between the cases comes from the chip that the header asks for.
class Replay : public testing::TestWithParam<Chip>, protected Headless {
protected:
    Replay() {
        Bytes image = cartridgeImage("movie/restless");
        image[loRomHeader + 0x15] = GetParam().mapMode;
        image[loRomHeader + 0x16] = GetParam().type;
        write("game.smc", image);
        writeGuiSettings(*this);
    }

    // To be taken once the last message has gone: a message borrows colours from the palette.
    [[nodiscard]] Screenshot pool() const { return picture("pool.png").crop(64, 64, 64, 64); }

    // Starts the movie, runs the given script over it and returns the cropped end picture. The
    // script must last until the movie is over, since nothing here waits for that. Each call
    // writes pool.png anew, so a picture needed later has to be held by value, as the test does
    // with the recorded one.
    Screenshot playBack(const GuiScript& meanwhile, Arguments arguments) {
        arguments.push_back("game.smc");
        GuiScript script;
        script.enterGui().open(WindowId::movie).click(playButton).add(meanwhile).screen("pool.png");
        play(script, arguments);
        return pool();
    }
};

TEST_P(Replay, EndsInTheSamePictureWhateverTheHostDoesAndLeavesTheBatteryAlone) {
    // No movie holds the C4's RAM, so that one begins before Start, while the game has left it as the power-on did.
    const bool c4 = GetParam().type == 0xF3;
    GuiScript script;
    script.wait(20);
    if (!c4)
        script.tap("enter");
    script.enterGui().open(WindowId::movie).click(recordButton).leaveGui();
    if (c4)
        script.tap("enter");
    // Left is held for a time that grows from 0 to 14 frames, so no two rounds give the same
    // input. The waits alone come to 105 + 150 = 255 frames, which the playbacks' waits of 450 and
    // more have to outlast.
    for (int round = 0; round < 15; ++round) {
        script.tap("end").add("down left").tap("home").wait(round).tap("up").add("up left").wait(10);
        if (round == 5)
            script.tap("f2").enterGui().leaveGui();
        // Two steps up from the top row wrap round to the last row but one.
        if (round == 9) // the tools menu's frame advance
            script.tap("f1").tap("up", 2).tap("enter", 2).tap("esc");
    }
    // The picture has to stand still from here on, because the playbacks take theirs at a later
    // frame than the recording did.
    script.tap("rshift").wait(10).screen("pool.png"); // quitting ends the recording
    play(script, {"-s", "game.smc"});
    const Screenshot recorded = pool();
    // Guards the comparisons below: two blank pictures would be equal as well.
    ASSERT_GT(recorded.countColours(), 20u);

    const bool hasBattery = exists("game.SRM");
    // The fill keeps the battery's size but replaces what the recording left, so a playback that
    // writes its own battery is noticed. Without a battery this is an empty file, which has to
    // stay empty.
    const Bytes battery(hasBattery ? read("game.SRM").size() : 0, 0x5A);
    write("game.SRM", battery);

    // Other blocks for the mixer, frames that go undrawn, pauses and saved states at other moments.
    const GuiScript disturbed =
        GuiScript().wait(50).tap("f2").add("down 0x29").tap("delete").enterGui().leaveGui().add("up 0x29").wait(760);
    EXPECT_EQ(playBack(disturbed, {"-s", "-r", "0", "-z"}), recorded);
    EXPECT_EQ(playBack(GuiScript().wait(450), {"-f", "1"}), recorded) << "with no sound card";
    EXPECT_TRUE(read("game.SRM") == battery);

    // The picture does depend on the input: here one frame of it differs.
    Bytes movie = read("game.TMV");
    // B is 0x8000 in the console's joypad word, stored low byte first, and the pattern holds that
    // word twice. Setting the low byte of the second to 0x10 makes it 0x8010, which is B and R
    // together.
    const Bytes pressOfB{0, 0x00, 0x80, 0x00, 0x80};
    const auto record = std::ranges::find_end(movie, pressOfB);
    // This must stop the test, since the next line would write through an empty range.
    ASSERT_FALSE(record.empty());
    record[3] = 0x10;
    write("game.TMV", movie);
    EXPECT_NE(playBack(GuiScript().wait(450), {"-f", "1"}), recorded);
}

// The type 0xF3 is also what the test body compares with to choose the order of Start and
// recording.
INSTANTIATE_TEST_SUITE_P(Chips, Replay,
                         testing::Values(Chip{"None", 0x20, 0x02}, Chip{"SuperFx", 0x20, 0x15}, Chip{"Sa1", 0x23, 0x35},
                                         Chip{"Dsp1", 0x20, 0x03}, Chip{"C4", 0x20, 0xF3}),
                         [](const auto& test) { return test.param.name; });

class MovieWindow : public testing::Test, protected Headless {
protected:
    MovieWindow() {
        addCartridge("gui/witness");
        writeGuiSettings(*this);
        script.enterGui().open(WindowId::movie);
    }

    [[nodiscard]] testing::AssertionResult shows(std::string_view file, std::string_view text) const {
        return showsText(picture(file), text);
    }

    // Already holds the steps that open the movie window. Tests append to it and then run it.
    GuiScript script;
};

TEST_F(MovieWindow, AsksBeforeItOverwritesTheChosenSlot) {
    // The points fit rows of four slots, 20 apart and 15 down, from (64, 29): slot 9 is column 1
    // of row 2, at (64 + 20, 29 + 30).
    constexpr Point slot3{124, 29}, slot9{84, 59}, yes{30, 60}, no{90, 60};
    write("game.TM3", "kept");
    write("game.TM9", "overwritten");
    script.screen("idle.png").click(slot3).click(recordButton).screen("question.png");
    // While the question is up, a click on another slot or on play must do nothing. Had the first
    // slot been taken, the second click on record would have started game.TMV without asking.
    script.click({64, 29}).click(playButton).click(no).click(recordButton).screen("again.png");
    script.open(WindowId::movie).screen("reopened.png");
    // Once slot 9 records, play, another slot and record are clicked in turn, and none may disturb
    // the recording.
    script.click(slot9).click(recordButton).click(yes).click(playButton).click(slot3).click(recordButton);
    script.screen("recording.png").click(stopButton).screen("stopped.png");
    play(script);

    EXPECT_TRUE(shows("idle.png", "STATUS : INACTIVE"));
    EXPECT_TRUE(shows("question.png", "FILM EXISTE DEJA"));
    EXPECT_TRUE(shows("again.png", "FILM EXISTE DEJA"));
    EXPECT_TRUE(shows("reopened.png", "STATUS : INACTIVE"));
    EXPECT_TRUE(shows("recording.png", "STATUS : RECORDING"));
    EXPECT_TRUE(shows("stopped.png", "STATUS : INACTIVE"));
    EXPECT_EQ(readText("game.TM3"), "kept");
    // A movie opens with a saved state, so that heading is enough to show that the old text is
    // gone.
    EXPECT_TRUE(readText("game.TM9").starts_with("TAVRO Save State"));
    EXPECT_FALSE(exists("game.TMV") || exists("game.TST"));
}

TEST_F(MovieWindow, PlayingLeavesTheGuiAndAResetEndsIt) {
    // The 100 frames keep the movie running while the pictures below are taken.
    script.click(recordButton).leaveGui().wait(100).enterGui().click(stopButton);
    script.click(playButton).wait(4).screen("game.png").tap("esc").screen("playing.png");
    script.open(WindowId::reset).type("y").enterGui().screen("reset.png");
    play(script);
    EXPECT_FALSE(shows("game.png", "OPTIONS FILM"));
    EXPECT_TRUE(shows("playing.png", "STATUS : PLAYING"));
    EXPECT_TRUE(shows("reset.png", "STATUS : INACTIVE"));
}

TEST_F(MovieWindow, AFullDiskIsReportedThereAndAtTheExit) {
    // The first refusal meets the opening of the file. The second comes after a recording has
    // begun, so it is met when the program writes the rest at its exit.
    script.add("refuse fileWrite").click(recordButton).screen("refused.png").add("allow fileWrite");
    script.click(recordButton).leaveGui().add("refuse fileWrite");
    const RunResult result = run(script, {"game.smc"});
    EXPECT_TRUE(shows("refused.png", "ENREGISTREMENT IMPOSSIBLE."));
    EXPECT_TRUE(shows("refused.png", "STATUS : INACTIVE"));
    EXPECT_NE(result.output.find("Unable to write the end of the movie"), std::string::npos);
}

// Frames reach the file once a second, so these would be lost with the program.
TEST_F(MovieWindow, AFatalErrorStillWritesTheFramesRecordedSoFar) {
    // A recording stopped at once gives the size of a movie with hardly any frames, to measure the
    // second one against.
    GuiScript unplayed = script;
    play(unplayed.click(recordButton).click(stopButton));
    const std::size_t opening = read("game.TMV").size();
    // Were the file left, the next click on record would bring up the question about overwriting
    // it.
    std::filesystem::remove(path("game.TMV"));

    // Some 40 frames, with those of leaving and entering the GUI.
    script.click(recordButton).leaveGui().wait(5).add("refuse setVector").enterGui();
    const RunResult result = run(script, {"game.smc"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("Cannot process interrupt handler!"), std::string::npos) << result.output;
    EXPECT_GE(read("game.TMV").size(), opening + 30);
}

} // namespace
} // namespace tavro::test
