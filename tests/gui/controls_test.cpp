// The controls and the window stack, on a window such as the tools would bring.
#include "core/keyboard.h"
#include "gui/desk.h"
#include "gui/input/interrupts.h"
#include "gui/session.h"
#include "settings/gui_settings.h"

namespace tavro::gui {
namespace {

using View = std::pair<int, int>; // top, cursor
using Stack = std::vector<WindowId>;

// A window with a list, a button and a text field. Their callbacks only count or store, so a test
// can read from the members what the controls did.
class SampleWindow final : public Window {
public:
    Frame frame() override { return {"SAMPLE", 244, 190}; }

    Controls controls() override {
        // The controls are returned by value; what has to last, such as the list's position and
        // the text, lives in the window, which the callbacks reach through this.
        return {
            ListBox{.list = &list, .columns = {}, .doubleClick = [this] { ++doubleClicks; }},
            PushButton{{186, 157, 228, 168}, "GO", [this] { ++fired; }},
            TextField{{10, 160, 90, 168}, text, 5, true, [this](const std::string& edited) { text = edited; }},
        };
    }

    bool key(KeyInput key) override {
        list.navigate(key.navigation);
        return false;
    }

    // 15 of 40 rows show, so the top row can go no further than 25. Row n begins at y = 37 + 7n.
    ScrollList list{{.box = {5, 35, 145, 144}, .firstRowY = 37, .rows = 15, .rowHeight = 7}, 40};
    std::string text;
    int fired = 0;
    int doubleClicks = 0;
};

class Sample : public Desk {
protected:
    // The sample borrows the cheat list's id, and is registered before it is opened under that id.
    Sample() {
        registerWindow(WindowId::cheatList, window);
        open(WindowId::cheatList);
    }

    [[nodiscard]] View view() const { return {window.list.top(), window.list.cursor()}; }
    static Stack stack() { return {windowStack().begin(), windowStack().end()}; }

    SampleWindow window;
};

TEST_F(Sample, ListFollowsTheKeys) {
    // Paging moves top and cursor by 15, each clamped on its own: from (14, 14) the top stops at
    // 25 while the cursor reaches 29. Going down from (10, 24) leaves the visible rows, so the top
    // follows to 11.
    const std::pair<Navigation, View> steps[] = {
        {Navigation::up, {0, 0}},         {Navigation::pageDown, {15, 15}}, {Navigation::up, {14, 14}},
        {Navigation::pageDown, {25, 29}}, {Navigation::pageDown, {25, 39}}, {Navigation::down, {25, 39}},
        {Navigation::pageUp, {10, 24}},   {Navigation::down, {11, 25}},     {Navigation::pageUp, {0, 10}},
        {Navigation::end, {25, 39}},      {Navigation::home, {0, 0}},
    };
    for (const auto& [navigation, expected] : steps) {
        key(navigation);
        EXPECT_EQ(view(), expected);
    }
    // With no rows the view has to stay at (0, 0), whatever the key.
    window.list.setCount(0);
    for (const auto& step : steps) {
        key(step.first);
        EXPECT_EQ(view(), View(0, 0));
    }
}

TEST_F(Sample, ScrollBarPagesAndDrags) {
    click({150, 130});
    EXPECT_EQ(view(), View(15, 15));
    click({150, 45});
    EXPECT_EQ(view(), View(0, 0));

    press({150, 50}); // the thumb is 35 long and has 58 to travel: 10 * 25 / 58
    moveTo({150, 60});
    EXPECT_EQ(view(), View(4, 4));
    // The drag goes on with the pointer off the bar, and the top stops at 25.
    moveTo({10, 200});
    EXPECT_EQ(view().first, 25);
    release();

    // Ten rows fit in the fifteen shown, so there is nothing to scroll and the drag must leave the
    // cursor alone.
    window.list.setCount(10);
    window.list.moveTo(0, 3);
    press({150, 50});
    moveTo({150, 130});
    EXPECT_EQ(view(), View(0, 3));
}

TEST_F(Sample, HeldArrowGathersSpeed) {
    press({150, 140});
    std::vector<int> stepTicks;
    // The mouse is handled before the timer ticks, so the first step falls on tick 0. The gaps
    // then shrink from three ticks to two, and at last to one.
    for (int tick = 0; tick < 19; ++tick) {
        const int before = window.list.cursor();
        handleGuiMouse();
        if (window.list.cursor() != before)
            stepTicks.push_back(tick);
        guiTimerTick();
    }
    EXPECT_EQ(stepTicks, (std::vector{0, 3, 6, 9, 11, 13, 15, 16, 17, 18}));
}

TEST_F(Sample, SelectionFollowsThePointerAndScrollsAtTheEdge) {
    press({20, 37 + 2 * 7});
    EXPECT_EQ(view(), View(0, 2));
    // y = 78 is the last pixel of row 5; one more would be row 6.
    moveTo({20, 37 + 6 * 7 - 1});
    EXPECT_EQ(view(), View(0, 5));
    // Below the list the view scrolls by one row and the cursor takes the new last row, 15.
    moveTo({20, 190});
    EXPECT_EQ(view(), View(1, 15));
    EXPECT_EQ(window.doubleClicks, 0);
}

TEST_F(Sample, DoubleClickNeedsTheSameRowWithinThirtyTicks) {
    click({20, 40});
    // y = 40 is row 0 and y = 47 is row 1, so these two clicks make no pair; the thirty ticks that
    // follow keep the next click from pairing with the second.
    click({20, 47});
    for (int tick = 0; tick < 30; ++tick)
        guiTimerTick();
    click({20, 47});
    EXPECT_EQ(window.doubleClicks, 0);
    // Together with the click before, three quick clicks on one row count as one double click, not
    // two.
    click({20, 47});
    click({20, 47});
    EXPECT_EQ(window.doubleClicks, 1);
}

TEST_F(Sample, ButtonFiresOnlyWhenReleasedOnIt) {
    press({190, 160});
    moveTo({190, 160});
    // The button's right edge is 228 and belongs to it, so 229 is the first column outside.
    // Further down, its corner (228, 168) still fires.
    moveTo({229, 160});
    release();
    EXPECT_EQ(window.fired, 0);

    press({190, 160});
    moveTo({100, 100});
    moveTo({228, 168});
    EXPECT_EQ(window.fired, 0);
    release();
    EXPECT_EQ(window.fired, 1);
}

TEST_F(Sample, ClosingAWindowEndsWhatTheMouseHeldInIt) {
    for (const Point held : {Point{190, 160}, Point{150, 140}, Point{50, 5}}) { // button, arrow, title
        open(WindowId::cheatList);
        press(held);
        moveTo(held);
        // Taken after the press, since holding the arrow may already have moved the list.
        const View before = view();
        key(Navigation::escape);
        guiTimerTick();
        // A title still held would drag the window by this one pixel, and a button still held
        // would fire at the release.
        moveTo(held + Point{1, 1});
        release();
        type("x");
        EXPECT_EQ(view(), before);
        EXPECT_EQ(windowPosition(WindowId::cheatList), origin);
    }
    EXPECT_EQ(window.fired, 0);
    EXPECT_EQ(window.text, "");
}

TEST_F(Sample, TextFieldTakesPrintableCharactersUpToItsLimit) {
    // Backspace on the empty field does nothing, tab and return are ignored, and the second
    // backspace removes the c. With "abdef" the limit of five is reached, so g and h are dropped.
    type("\ba\tb\rc\bdefgh");
    EXPECT_EQ(window.text, "abdef");
}

TEST_F(Sample, PressRaisesALowerWindowAndThenReachesIt) {
    openGuiWindow(WindowId::information);
    openGuiWindow(WindowId::guiOptions);
    // Opening a window that is already open raises it instead of adding it twice; the stack runs
    // from bottom to top.
    openGuiWindow(WindowId::information);
    EXPECT_EQ(stack(), (Stack{WindowId::cheatList, WindowId::guiOptions, WindowId::information}));

    press({238, 5}); // the close box
    EXPECT_EQ(stack(), (Stack{WindowId::guiOptions, WindowId::information, WindowId::cheatList}));
    // The button is still down: the press only raised the window, and this next pass lets the
    // close box have it.
    handleGuiMouse();
    EXPECT_EQ(stack(), (Stack{WindowId::guiOptions, WindowId::information}));
}

TEST_F(Sample, DraggedWindowStopsUnderTheMenuBarAndMayKeepItsPlace) {
    press({50, 4});
    moveTo({20, -20});
    release();
    const Point dragged{origin.x - 30, 16 - 4};
    openGuiWindow(WindowId::cheatList);
    EXPECT_EQ(windowPosition(WindowId::cheatList), dragged);

    // Without default placement a window reopens where it was left; with it, further down, it
    // returns to its origin.
    guiSettings.guiDefaultWindowPlacement = false;
    closeWindow(WindowId::cheatList);
    openGuiWindow(WindowId::cheatList);
    EXPECT_EQ(windowPosition(WindowId::cheatList), dragged);

    guiSettings.guiDefaultWindowPlacement = true;
    closeWindow(WindowId::cheatList);
    openGuiWindow(WindowId::cheatList);
    EXPECT_EQ(windowPosition(WindowId::cheatList), origin);
}

TEST_F(Sample, PressBesideAPullDownOnlyClosesIt) {
    openPullDown(Menu::other);
    key(Navigation::up);
    // The point lies on row 3 of the list, but the press is spent on closing the menu and the
    // cursor stays at 0.
    click({20, 60});
    EXPECT_EQ(menus.guiOpenMenu, Menu::none);
    EXPECT_EQ(view(), View(0, 0));
    key(Navigation::escape);
    EXPECT_EQ(std::pair(menus.guiOpenMenu, menus.guiMenuRow), std::pair(Menu::other, 0));
}

TEST_F(Desk, MenusGoRoundAndSkipSeparators) {
    // Up from row 0 wraps to row 8, and down from row 2 skips the separator at 3. A letter jumps
    // to a row, the digit 0 to the tenth. Left from the first menu wraps to the last.
    const std::tuple<KeyInput, Menu, int> steps[] = {
        {{Navigation::up}, Menu::roms, 8},         {{Navigation::down}, Menu::roms, 0},
        {{.character = 'r'}, Menu::roms, 2},       {{Navigation::down}, Menu::roms, 4},
        {{Navigation::left}, Menu::recentRoms, 0}, {{.character = '0'}, Menu::recentRoms, 9},
        {{Navigation::left}, Menu::other, 0},      {{Navigation::right}, Menu::recentRoms, 0},
    };
    openPullDown(Menu::roms);
    for (const auto& [input, menu, row] : steps) {
        dispatchKeyInput(input);
        EXPECT_EQ(std::pair(menus.guiOpenMenu, menus.guiMenuRow), std::pair(menu, row));
    }

    moveTo({50, 43});
    EXPECT_EQ(menus.guiMenuRow, 2);
    key(Navigation::down);
    // The pointer still rests on row 2, but only a movement may choose a row, so the key's choice
    // of row 3 stands.
    handleGuiMouse(); // at rest
    EXPECT_EQ(menus.guiMenuRow, 3);
}

TEST_F(Desk, RowsThatNeedAGameOfOnesOwnAreGreyedAndDoNothing) {
    const auto greyed = [] {
        std::string texts;
        for (const Menu menu : {Menu::recentRoms, Menu::roms, Menu::config, Menu::codes, Menu::multi, Menu::other})
            for (const MenuRow& row : menuRows(menu))
                texts += row.enabled ? "" : row.text + " ";
        return texts;
    };
    EXPECT_EQ(greyed(), "");
    session.linkState = LinkState::linked;
    EXPECT_EQ(greyed(), "RESET SAUVEGARDE CHARGEMENT SELECTION AJOUTER SELECTION CHERCHER ");
    // Assigning the whole session also undoes the link, so the longer list comes from this flag
    // alone.
    session = {.enterGuiFlag = true};
    EXPECT_EQ(greyed(), "LANCER RESET SAUVEGARDE CHARGEMENT SELECTION AJOUTER SELECTION CHERCHER FILMS... ");

    openPullDown(Menu::roms);
    // The clicks land on y = 32 to 92, one for each row; none may open a window or ask to leave
    // the GUI.
    for (int row = 1; row <= 7; ++row)
        click({30, 22 + 10 * row});
    key(Navigation::escape);
    EXPECT_EQ(topWindow(), std::nullopt);
    EXPECT_EQ(guiExitRequest, ExitRequest::stay);
}

TEST_F(Desk, RelativePointerWrapsAtTheEdges) {
    guiSettings.guiMouseRelative = true;
    handleGuiMouse(); // the GUI takes the mouse
    // The pointer wraps on 256 by 224: 255 + 3 = 258 gives 2, and 223 + 700 = 923, less four
    // heights of 224, gives 27.
    for (const auto& [motion, expected] : {std::pair{platform::MouseMotion{-1, -1}, Point{255, 223}},
                                           std::pair{platform::MouseMotion{3, 700}, Point{2, 27}}}) {
        platform::moveMouse(motion);
        handleGuiMouse();
        EXPECT_EQ(mouse.pointer, expected);
    }
}

} // namespace
} // namespace tavro::gui
