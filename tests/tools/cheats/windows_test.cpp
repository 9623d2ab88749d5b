// The two windows, worked by hand over a stopped game, and what a change of game does to them.
#include "core/memory.h"
#include "core/messages.h"
#include "gui/desk.h"
#include "gui/extension.h"
#include "gui/roms/rom_loading.h"
#include "gui/session.h"
#include "platform/services.h"
#include "settings/gui_settings.h"
#include "support/rom_files.h"
#include "support/temporary_folder.h"
#include "tools/cheats/cheat_codes.h"
#include "tools/cheats/cheat_table.h"
#include "tools/cheats/cheats.h"

#include <filesystem>

namespace tavro::gui {
namespace {

// Installs the cheats, loads a game and then drives the windows by keys and clicks at fixed
// places. Nothing runs the game, so a test changes workRam itself.
class CheatWindows : public Desk {
protected:
    CheatWindows() {
        installCheats();
        loadGame("first.smc");
        // Comes after the load, which would otherwise replace the filler.
        std::ranges::fill(workRam, 0x77);
    }

    void loadGame(const std::string& name) {
        folder.write(name, test::makeRom());
        EXPECT_TRUE(loadRomFromGui({folder.path(), name}));
    }

    // Gives 7E0000, 7E0001 and so on the value 55. A second call starts from 7E0000 again and so
    // makes duplicates.
    static void addCheats(int count) {
        for (int i = 0; i < count; ++i)
            cheatTable.add(*decodeCheatCode("7E00" + hexToText(i, 2) + "55"));
    }

    static void enter(std::string_view text = "") {
        type(text);
        dispatchKeyInput({Navigation::enter, '\r'});
    }

    // Stands for one visit to the game: the extension is told of leaving, the action changes
    // memory as the game would, and the windows hear of the return.
    static void play(const Action& meanwhile = [] {}) {
        extensions.front()->returningToGame();
        meanwhile();
        tellWindowsOfEntry();
    }

    // Of the top window: its labels, fields and rows, each followed by '|'.
    static std::string texts() {
        std::string all;
        for (const Control& control : findWindow(*topWindow())->controls())
            std::visit(
                [&]<class Kind>(const Kind& item) {
                    // Only the rows in view are collected, so a test can also tell where a list is
                    // scrolled to.
                    if constexpr (std::is_same_v<Kind, ListBox>) {
                        for (int row = item.list->top(); row < item.list->endOfView(); ++row)
                            for (const ListBox::Column& column : item.columns)
                                all += column.text(row) + '|';
                    } else if constexpr (requires { item.text; }) {
                        // Takes any control with a text member. The others add nothing.
                        all += item.text + '|';
                    }
                },
                control);
        return all;
    }

    static testing::AssertionResult shows(std::string_view text) {
        // The collected text goes into the result, so a failure prints what the window really
        // showed.
        return testing::AssertionResult(texts().find(text) != std::string::npos) << texts();
    }

    static std::span<const CheatEntry> entries() { return cheatTable.entries(); }

    test::TemporaryFolder folder;
};

TEST_F(CheatWindows, ListTakesCodesAndNewValues) {
    open(WindowId::cheatList);
    // On an empty table these letters must do nothing.
    type("rtsl");
    click({100, 132});
    enter("3F"); // there is nothing to give it to
    type("7e0010aar\ttoo long for the field");
    click({220, 140});
    // The backspace takes away the ninth character and leaves a complete code.
    enter("7E0020BBB\b");
    // Inside a field the command letters are plain text.
    enter("rts");
    enter("7E0030CC");
    enter();
    EXPECT_TRUE(shows("7E0010 AA 77 RPL too long for the f|7E0020 BB 77 SRC rts|7E0030 CC 77 ON  |"));

    click({70, 118});
    EXPECT_TRUE(shows("7E0030 CC 77 OFF"));
    // A value that is not hexadecimal changes nothing. A good one is written and also switches the
    // entry back on.
    enter("3G");
    EXPECT_TRUE(shows("7E0030 CC 77 OFF"));
    enter("3f");
    EXPECT_TRUE(shows("7E0030 3F 77 ON "));
    // Flips bit 15 of the address, from 7E0030 to 7E8030.
    click({210, 118});
    EXPECT_TRUE(shows("7E8030 3F 77 ON "));
}

TEST_F(CheatWindows, ListFollowsAShorterTable) {
    addCheats(2);
    open(WindowId::cheatList);
    type("s");
    // Added behind the window's back, so the list must find the new length by itself.
    addCheats(20);
    key(Navigation::end);
    // 22 entries less two are 20, and the last twelve begin at index 8. The first two came from
    // the earlier call, so that one is 7E0006.
    type("rr");
    EXPECT_TRUE(shows("DESCRIPTION|7E0006 ")) << "twelve rows stay in view";
    type("t");
    EXPECT_TRUE(entries().back().disabled);

    // Loads the file saved by the s above, when the table held only two entries.
    click({160, 118});
    EXPECT_TRUE(shows("DESCRIPTION|7E0000 55 77 ON  |7E0001 55 77 ON  |INSEREZ"));
    click({20, 118});
    type("rr");
    EXPECT_TRUE(entries().empty());
    // Not one byte is left changed, although several entries had shared an address.
    EXPECT_EQ(std::ranges::count(workRam, 0x77), workRamSize);
}

TEST_F(CheatWindows, ADoubleClickOnARowSwitchesItFromAnyField) {
    addCheats(3);
    open(WindowId::cheatList);
    click({100, 143});
    // Two clicks a few pixels apart are still on one row and count as double. They also give the
    // list the focus, so the t below reaches it and not the field.
    click({200, 29});
    click({200, 35});
    EXPECT_TRUE(shows("7E0000 55 77 ON  |7E0001 55 77 OFF |7E0002 55 77 ON "));
    type("t");
    EXPECT_FALSE(entries()[1].disabled);
}

TEST_F(CheatWindows, SearchByComparisonWaitsForTheGame) {
    // After the visit 7E0010 has gone from 119 to 120 and 7E0020 down to 118. No keys means
    // greater, n different, and a comma after n goes back to greater. With + the unchanged filler
    // is left, 0x77 being 119.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "7E0010|120|119|RETOUR"},  {"n,", "7E0010|120|119|RETOUR"}, {".", "7E0020|118|119|RETOUR"},
        {">", "7E0020|118|119|RETOUR"}, {"+", "PRE|7E0000|119|119|"},    {"n", "7E0010|120|119|7E0020|118|119|RETOUR"}};
    open(WindowId::cheatSearch);
    for (const auto& [keys, results] : cases) {
        workRam[0x10] = workRam[0x20] = 119;
        enter("c");
        enter("s");
        EXPECT_TRUE(shows("|131072|"));
        // A comparison needs a snapshot from a visit to the game, so it is not offered before one.
        EXPECT_FALSE(shows("GO !"));
        play([] { ++workRam[0x10], --workRam[0x20]; });
        enter(keys);
        type("v");
        EXPECT_TRUE(shows(results)) << keys;
        type("rr");
    }

    enter();
    play();
    for (const Navigation arrow :
         {Navigation::up, Navigation::down, Navigation::down, Navigation::down, Navigation::down})
        key(arrow);
    type("sva"); // nothing differs, so there is nothing to add
    EXPECT_TRUE(shows("VAL.PRE|RETOUR"));
    // Escape goes back one page at a time, and closes the window from the first.
    key(Navigation::escape);
    EXPECT_TRUE(shows("CHOIX  :|0|"));
    key(Navigation::escape);
    EXPECT_EQ(topWindow(), std::nullopt);
}

TEST_F(CheatWindows, SearchTakesOnlyNumbersThatFit) {
    open(WindowId::cheatSearch);
    enter("4");
    enter();
    // The letter is dropped and the digits stop at ten, giving 4294967296. That is one above the
    // largest four-byte value, so it is not accepted.
    enter("4a294967296123");
    EXPECT_TRUE(shows("|4294967296|VAL MAX : |4294967295|"));
    type("v");
    EXPECT_TRUE(shows("VAL. ADRESSE|7E0000|2004318071|7E0001|"));

    type("rr2hsv");
    key(Navigation::end);
    enter();
    // 1AB2C does not fit in two bytes, so the page stays. Without its last digit 1AB2 does, and it
    // is split into B2 at 7FFFFE and 1A at 7FFFFF.
    enter("1ab2c");
    EXPECT_TRUE(shows("|1AB2C|VAL MAX : |FFFF|"));
    EXPECT_FALSE(shows("7FFFFE"));
    click({140, 160});
    enter("\b");
    type("rich\t\t");
    play();
    EXPECT_TRUE(shows("7FFFFEB2|7FFFFF1A|"));
    click({10, 144});
    enter();
    EXPECT_EQ(topWindow(), WindowId::cheatList);
    EXPECT_TRUE(shows("DESCRIPTION|7FFFFF 1A 77 ON  rich|INSEREZ"));
    key(Navigation::escape);
    // Only the high byte was made a cheat, so the word now reads 1A77 beside the 7777 of before.
    EXPECT_TRUE(shows("7FFFFE|1A77|7777|"));
    play();
    EXPECT_TRUE(shows("VOIR"));
}

TEST_F(CheatWindows, SearchTakesTheNextAnswerTypedAhead) {
    open(WindowId::cheatSearch);
    enter("c");
    enter("n");
    // The comparison was chosen before this visit and must still hold after it.
    play([] { --workRam[0x10]; });
    type("sv");
    EXPECT_TRUE(shows("PRE|7E0010|118|119|RETOUR"));

    // Starts over with typed values. 118 leaves one candidate, because the filler is 119. 117 is
    // typed before the game has run, so it waits in the field and is still there after the visit.
    enter("rre");
    enter("118");
    enter("117");
    play();
    EXPECT_TRUE(shows("|1|=>DEBUT|VOIR|GO !  |ENTRER VAL.:|117|"));
}

TEST_F(CheatWindows, SearchIsNotMixedUpWithThatOfAnotherCopyOfTheProgram) {
    workRam[0x10] = 5;
    open(WindowId::cheatSearch);
    enter();
    enter("5");
    // The file has the right size but is all FF, which read as a search would make every offset a
    // candidate. The single result must survive it.
    play([&] { folder.write("tmpchtsr.___", Bytes(0x28000, 0xFF)); });
    type("v");
    EXPECT_TRUE(shows("PRE|7E0010|5|5|RETOUR"));
}

TEST_F(CheatWindows, SearchClosesWithoutItsWorkFile) {
    constexpr std::string_view workFile = "tmpchtsr.___";
    open(WindowId::cheatSearch);
    // No search has begun, so there is nothing to keep in a file.
    play();
    EXPECT_FALSE(folder.exists(workFile));

    // A file that is gone and one a byte too short are treated alike: the search returns to the
    // choice of size.
    const Action mishaps[] = {[&] { std::filesystem::remove(folder.path(workFile)); },
                              [&] { folder.write(workFile, Bytes(0x27FFF)); }};
    for (const Action& mishap : mishaps) {
        enter();
        // While the game runs the file holds the snapshot and both bitmaps, 0x20000 + 2 * 0x4000
        // bytes.
        play([&] { EXPECT_EQ(folder.read(workFile).size(), 0x28000); });
        EXPECT_TRUE(shows("VOIR"));
        play(mishap);
        EXPECT_TRUE(shows("CHOIX TAILLE"));
    }

    enter();
    play();
    // When the file cannot be written the search is given up as well, with a message to say so.
    platform::refuse(platform::Service::fileWrite);
    play();
    EXPECT_TRUE(shows("CHOIX TAILLE"));
    EXPECT_EQ(messageLine.messageText(), "UNABLE TO SAVE SEARCH.");
}

TEST_F(CheatWindows, AnotherGameStartsWithItsOwnCheatsOnly) {
    cheatTable.add(*decodeCheatCode("01812355"));
    open(WindowId::cheatList);
    type("s");
    open(WindowId::cheatSearch);
    enter();
    // A load that fails leaves the old game running, so its cheats stay.
    EXPECT_FALSE(loadRomFromGui({folder.path(), "missing.smc"}));
    EXPECT_EQ(entries().size(), 1);

    loadGame("first.smc");
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(shows("CHOIX TAILLE"));

    // The file saved above belongs to first.smc, so loading that game again brings its cheat back.
    guiSettings.autoLoadCheatFile = true;
    loadGame("first.smc");
    EXPECT_EQ(romBuffer[0x8123], 0x55);
    Bytes other = test::makeRom();
    // The old game had 1 here. Undoing its cheat after the new image is in place would write that
    // 1 over this 9.
    other[0x8123] = 9;
    folder.write("second.smc", other);
    EXPECT_TRUE(loadRomFromGui({folder.path(), "second.smc"}));
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(romBuffer[0x8123], 9);
}

TEST_F(CheatWindows, ALinkGameHasNoCheats) {
    guiSettings.autoLoadCheatFile = true;
    cheatTable.add(*decodeCheatCode("01812355"));
    open(WindowId::cheatList);
    type("s");

    session.linkState = LinkState::linked;
    // The window closes on the next frame of the interface, and the patch is undone on the way
    // back to the game.
    extensions.front()->guiFrame();
    EXPECT_FALSE(isWindowOpen(WindowId::cheatList));
    play();
    EXPECT_EQ(romBuffer[0x8123], 1);
    // A cheat file exists and loading it is switched on, yet a linked game must start without it.
    loadGame("first.smc");
    EXPECT_TRUE(entries().empty());
}

} // namespace
} // namespace tavro::gui
