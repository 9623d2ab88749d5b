// The combination editor, worked with the mouse: first on its own, then in the whole program.
#include "base/little_endian.h"
#include "core/joypads.h"
#include "core/session.h"
#include "gui/desk.h"
#include "support/gui_script.h"
#include "tools/combinations/combination_editor.h"
#include "tools/combinations/combination_window.h"

namespace tavro::test {
namespace {

// The tests click at these points, each of which lies inside the control it is named after.
constexpr Point clearButton{220, 25}, addButton{220, 40}, replaceButton{220, 55}, deleteButton{220, 70};
constexpr Point triggerField{145, 95}, directionBox{166, 93}, listBox{166, 101}, removeStepButton{210, 192};
// Each of these lies in one of the step buttons whose areas the first test lists: tapA is in the
// fifth of the top row (x 131 to 141, y 150 to 157) and appends code 5, its neighbour tapB appends
// 6.
constexpr Point tapA{136, 153}, tapB{150, 153}, holdDown{94, 163}, waitTwoFrames{29, 192};

// Counts the rows in view, not the entries: rows are 7 pixels apart, and once the list is
// scrolled, row(0) is whichever entry stands at the top.
constexpr Point row(int number) { return {50, 26 + 7 * number}; }

using Names = std::vector<std::string_view>;

Names namesIn(const KeyCombinationList& list) {
    Names names;
    for (const KeyCombination& combination : list.used())
        names.push_back(descriptionOf(combination));
    return names;
}

Bytes stepsIn(const KeyCombination& combination) { return {stepsOf(combination).begin(), stepsOf(combination).end()}; }

// Entries named "0", "1" and so on, each of which taps Up.
KeyCombinationList numbered(std::size_t count) {
    KeyCombinationList list{.count = count};
    for (std::size_t i = 0; i < count; ++i) {
        // Copies at most two characters and no terminator, so the name ends only because the rest
        // of the description is still blank.
        std::to_string(i).copy(list.entries[i].description.data(), 2);
        list.entries[i].steps[0] = 1;
    }
    return list;
}

class CombinationEditing : public gui::Desk {
protected:
    CombinationEditing() {
        registerWindow(WindowId::keyCombinations, combinationWindow());
        open(WindowId::keyCombinations);
    }

    // A reference, so assigning a whole list to it replaces the global list behind the window's
    // back, while the window keeps its cursor and its edit.
    KeyCombinationList& list = comboGlobalList;
};

TEST_F(CombinationEditing, EveryStepButtonAppendsItsCodeUpToBothEdges) {
    // Listed in the order of the codes, 1 to 48. In the three upper rows the first ten buttons are
    // 14 pixels apart and the last two are wider and 16 apart, so k = 10 begins at 55 + 160 = 215.
    std::vector<gui::Rect> areas;
    for (const int y : {150, 160, 170})
        for (int k = 0; k < 12; ++k)
            areas.push_back(k < 10 ? gui::Rect{75 + 14 * k, y, 85 + 14 * k, y + 7}
                                   : gui::Rect{55 + 16 * k, y, 67 + 16 * k, y + 7});
    for (const int x : {10, 24, 38, 52, 66, 80, 107, 121, 135, 149, 163, 177})
        areas.push_back({x, 189, x + 10, 196});

    list = numbered(1);
    for (u8 code = 0; const gui::Rect area : areas) {
        ++code;
        // The entry is emptied first and then clicked, so that the edit is loaded without the
        // steps of the round before.
        list.entries[0].steps = {};
        click(row(0));
        // Opposite corners of the button both count, and the pixel just past its right edge does
        // not: three clicks, two codes.
        for (const Point at : {area.corner(), {area.right, area.bottom}, {area.right + 1, area.top}})
            click(at);
        EXPECT_EQ(stepsIn(list.entries[0]), (Bytes{code, code}));
    }
}

TEST_F(CombinationEditing, ChangesGoIntoTheEntryOnlyUnderItsOwnDescription) {
    list = numbered(2);
    click(row(1));
    // The steps grow to 1, 5, 6 and lose the 6 again; the last two clicks account for the player
    // and the direction flag expected below.
    for (const Point at : {tapA, tapB, removeStepButton, {218, 86}, directionBox})
        click(at);
    const KeyCombination edited{.description = {'1'}, .steps = {1, 5}, .player = 2, .followsLastDirection = true};
    EXPECT_EQ(list.entries[1], edited);

    // The edit is now called "1x", which is no longer the name of entry 1, so the next step stays
    // in the edit until it is added as a new entry.
    type("x");
    click(tapB);
    click(addButton);
    click(tapA); // the new entry is the selected one
    EXPECT_EQ(namesIn(list), (Names{"0", "1", "1x"}));
    EXPECT_EQ(list.entries[1], edited);
    EXPECT_EQ(stepsIn(list.entries[2]), (Bytes{1, 5, 6, 5}));

    type("y");
    // Clicking the row drops the unsaved "y", which is why the name ends up as "1xz" and not
    // "1xyz".
    click(row(2)); // loads it again
    type("z");
    click(replaceButton);
    EXPECT_EQ(namesIn(list), (Names{"0", "1", "1xz"}));
}

TEST_F(CombinationEditing, AStaleEditOverwritesNothing) {
    // Without descriptions every entry looks like the edit's own.
    const KeyCombinationList twins{.entries = {{{.steps = {1}}, {.steps = {2}}}}, .count = 2};
    // After each of these the edit no longer belongs to the entry in slot 0, though the names, all
    // empty, still match.
    const std::function<void()> ways[] = {
        [&] { click(clearButton); }, [&] { click(deleteButton); }, [&] { click(listBox); },
        [&] { chosenComboList().entries[0].steps[0] = 3; }, // another game's list
    };
    for (const auto& makeStale : ways) {
        // Both lists are filled because the third way switches between them and the fourth round
        // goes on with the list chosen then.
        comboGlobalList = comboGameList = twins;
        click(row(0));
        gui::drawOpenWindows();
        makeStale();
        // Taken after the edit went stale, since deleting moves the second twin into slot 0 and
        // the last way changes the entry itself. Only what tapA does is compared.
        const KeyCombination before = chosenComboList().entries[0];
        click(tapA);
        EXPECT_EQ(chosenComboList().entries[0], before);
        EXPECT_EQ(stepsIn(before).size(), 1u);
    }
}

TEST_F(CombinationEditing, TheCursorStaysOnAnEntry) {
    list = numbered(20);
    click({195, 71}); // a page down, twice
    click({195, 71});
    // The cursor is on entry 16, as "17" moves into its place. The top row then shows entry 12,
    // and deleting that brings "13" there.
    click(deleteButton);
    EXPECT_EQ(descriptionOf(list.entries[16]), "17");
    click(row(0));
    click(deleteButton);
    EXPECT_EQ(descriptionOf(list.entries[12]), "13");

    // The cursor still stands where the list of 18 had it, beyond the three entries left. It has
    // to fall back to the last one, so "2" is deleted.
    list = numbered(3); // another game's, all of which comes into view
    click(deleteButton);
    EXPECT_EQ(namesIn(list), (Names{"0", "1"}));
    click(row(0));
    click(deleteButton);
    EXPECT_EQ(namesIn(list), Names{"1"});
    // The first click empties the list; the other two find nothing to work on and must leave the
    // unsigned count at 0.
    for (const Point at : {deleteButton, deleteButton, replaceButton})
        click(at);
    EXPECT_EQ(list.count, 0u);

    list = numbered(12);
    // The new entry is number 12 and stands in the last row, so row 6 above it is entry 11. Once
    // that is deleted, the new entry moves into slot 11.
    click(addButton); // scrolls it into the last row
    click(row(6));
    click(deleteButton);
    EXPECT_EQ(descriptionOf(list.entries[10]), "10");
    EXPECT_NE(descriptionOf(list.entries[11]), "11");
}

TEST_F(CombinationEditing, Limits) {
    // Removing a step from an empty edit, and backspace and enter in an empty name, change
    // nothing. Of the 26 letters 19 are kept, and of the 43 steps 42.
    click(removeStepButton);
    type("\b\rabcdefghijklmnopqrstuvwxyz");
    for (int step = 0; step < 43; ++step)
        click(tapA);

    // With this flag set, the game's own list takes no entry. The single name found after
    // switching back shows that the refused one did not land in the global list either, and that
    // the edit outlived both switches.
    session.enterGuiFlag = true;
    click(listBox);
    click(addButton);
    EXPECT_EQ(comboGameList.count, 0u);

    click(listBox);
    click(addButton);
    EXPECT_EQ(namesIn(list), Names{"abcdefghijklmnopqrs"});
    EXPECT_EQ(stepsIn(list.entries[0]), Bytes(42, 5));

    click(addButton);
    EXPECT_EQ(list.entries[1], KeyCombination{}) << "the first entry leaves the edit empty";
    // Fifty entries fill the list, and one more is dropped.
    list = numbered(50);
    click(addButton);
    EXPECT_EQ(list.count, 50u);
}

// The constructor and build() only queue actions in the script. The program runs when a test hands
// the script to play() or run(), so files can be checked only after that.
class CombinationsInPlay : public testing::Test, protected Headless {
protected:
    CombinationsInPlay() {
        addCartridge("shell/pad_log");
        writeGuiSettings(*this);
        script.enterGui().open(WindowId::keyCombinations);
    }

    void build() {
        script.type("dive").click(holdDown).click(waitTwoFrames).click(tapB);
        // The key tapped after the click on the trigger field becomes the trigger.
        script.click(triggerField).wait(4).tap("q").click(addButton);
    }

    // After a restart, Q holds Down for two frames and then taps B.
    void expectItPlays() {
        using namespace Joypad;
        // The log of the first run must go, or it could be taken for that of the restart.
        std::filesystem::remove(path("game.SRM"));
        play("wait 20\n tap q\n wait 10");
        const Bytes log = read("game.SRM");
        std::vector<JoypadWord> pressed;
        // A record takes 12 bytes and starts with the first pad's word; a word of all ones ends
        // the log. Frames in which nothing is pressed are skipped.
        for (std::size_t record = 0; load32(&log[record]) != 0xFFFFFFFF; record += 12) {
            if (const JoypadWord buttons = load32(&log[record]) & ~connected)
                pressed.push_back(buttons);
        }
        EXPECT_EQ(pressed, (std::vector{down, down, down | b}));
    }

    GuiScript script;
};

TEST_F(CombinationsInPlay, OneForAllGames) {
    build();
    script.click(row(0)).click(directionBox);
    // Five more steps are appended for the picture, and the five removals below take the same
    // number away, which leaves the combination that expectItPlays() needs.
    for (const Point at : {tapA, {94, 173}, {112, 192}, {220, 153}, {236, 163}})
        script.click(at);
    script.screen("editor.png");
    for (int step = 0; step < 5; ++step)
        script.click(removeStepButton);
    play(script.leaveGui());
    EXPECT_TRUE(showsText(picture("editor.png"), "DIVE"));
    EXPECT_TRUE(showsText(picture("editor.png"), "1  Y"));
    EXPECT_FALSE(exists("game.CMB"));
    expectItPlays();
}

TEST_F(CombinationsInPlay, TheGamesOwnIsWrittenOnLeavingTheGui) {
    script.click(listBox);
    build();
    run(script.leaveGui().add("refuse fileWrite"), {"game.smc"}); // so that the exit cannot be what writes it
    // Nothing was added to the global list, so its file must not appear.
    EXPECT_FALSE(exists("config/tavro/DATA.CMB"));
    expectItPlays();
}

TEST_F(CombinationsInPlay, TheGamesOwnIsWrittenOnQuittingFromTheGui) {
    script.click(listBox);
    build();
    play(script.quit());
    expectItPlays();
}

TEST_F(CombinationsInPlay, TheGamesOwnIsWrittenBeforeAnotherGameIsLoaded) {
    addCartridge("gui/witness", "another.smc");
    script.click(listBox);
    build();
    play(script.open(WindowId::fileChooser).tap("enter").wait(20));
    // The other game's SRAM file proves that it really ran, and the missing CMB file that the list
    // was not saved under its name.
    EXPECT_TRUE(exists("another.SRM"));
    EXPECT_FALSE(exists("another.CMB"));
    expectItPlays();
}

} // namespace
} // namespace tavro::test
