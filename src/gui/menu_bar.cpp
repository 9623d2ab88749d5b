/*
 * Draws the menu bar with its open pull-down, and turns pointer positions, presses and keys into a
 * highlighted row or a row's action. All of it works on the shared `menus`: guiOpenMenu leads to
 * the title, and guiMenuRow indexes what menuRows() returns for that menu. The rows are built
 * afresh for each use, so their enabled flags follow the current state. Drawing and hit tests both
 * use pullDownBox(), which keeps them in step.
 */
#include "gui/menus.h"

#include "gui/canvas/canvas.h"
#include "gui/canvas/colours.h"
#include "gui/session.h"

#include <utility>

namespace tavro::gui {

namespace {

struct MenuTitle {
    Menu menu;
    std::string_view text;
    int textX;
    int left; // of the title and of its pull-down
    int right;
    int pullDownRight;

    [[nodiscard]] constexpr Rect box() const { return {left, 3, right, 13}; }
};

// In the order of Menu, since openMenuIndex() takes the enum's value less 1 as the index:
// Menu::roms is 2 and finds titles[1].
constexpr MenuTitle titles[] = {
    {Menu::recentRoms, "\x19", 6, 4, 12, 128},    {Menu::roms, "ROMS  ", 21, 17, 47, 81},
    {Menu::config, "CONFIG", 56, 52, 94, 104},    {Menu::codes, "CODES ", 103, 99, 135, 169},
    {Menu::multi, "MULTI  ", 144, 140, 188, 204}, {Menu::other, "AUTRE ", 197, 193, 223, 251},
};
constexpr int menuCount = std::size(titles);

constexpr Rect bar{0, 1, 230, 15};
constexpr Point shadowOffset{5, 6};
constexpr int firstRowTop = 18;
constexpr int rowHeight = 10;

constexpr Bevel closedTitle{0x2A, 0x2E, 0x2C, 0x28, 0x26};
constexpr Bevel openTitle{0x28, 0x26, 0x28, 0x2C, 0x2E};

// Gives -1 while no menu is open, so guiOpenMenu has to be checked before the result is used as an
// index.
int openMenuIndex() { return static_cast<int>(menus.guiOpenMenu) - 1; }

Rect pullDownBox(std::size_t rows) {
    const MenuTitle& title = titles[openMenuIndex()];
    return {title.left, bar.bottom + 1, title.pullDownRight, firstRowTop + static_cast<int>(rows) * rowHeight + 1};
}

// The row of the open pull-down under the pointer, be it a separator.
std::optional<int> rowAt(Point at) {
    if (menus.guiOpenMenu == Menu::none)
        return std::nullopt;
    const Rect box = pullDownBox(menuRows(menus.guiOpenMenu).size());
    // The margins leave out the frame and keep the row in range. With 9 rows the box ends at 18 +
    // 90 + 1 = 109, no y above 107 is accepted, and (107 - 18) / 10 is 8, the last row; 108 would
    // give 9.
    if (!Rect{box.left + 2, firstRowTop + 1, box.right - 2, box.bottom - 2}.contains(at))
        return std::nullopt;
    return (at.y - firstRowTop) / rowHeight;
}

void runHighlightedRow() {
    const std::vector<MenuRow> rows = menuRows(menus.guiOpenMenu);
    if (const MenuRow& row = rows[menus.guiMenuRow]; row.enabled && !row.isSeparator())
        row.action();
}

// Steps over separators but stops on greyed rows, which runHighlightedRow() then ignores. Adding
// count keeps the remainder from going negative: up from row 0 of 9 gives (0 - 1 + 9) % 9 = 8. The
// loop ends only if some row is not a separator.
void moveHighlight(const std::vector<MenuRow>& rows, int direction) {
    const int count = static_cast<int>(rows.size());
    do
        menus.guiMenuRow = (menus.guiMenuRow + direction + count) % count;
    while (rows[menus.guiMenuRow].isSeparator());
}

void drawMenuRow(const MenuRow& row, Point at, int separatorLength, bool highlighted) {
    if (row.isSeparator()) {
        const Rect line = Rect{0, 4, separatorLength - 1, 4} + at;
        canvas.fill(line + Point{-1, -1}, 0x28);
        canvas.fill(line, 0x2D);
        canvas.fill(line + Point{1, 1}, 0x2A);
        return;
    }
    if (!highlighted)
        canvas.shadedText(at + Point{1, 1}, row.text, row.enabled ? 0x2C : 0x2A);
    canvas.shadedText(at, row.text, row.enabled ? 0x3F : 0x39);
}

void drawPullDown() {
    const std::vector<MenuRow> rows = menuRows(menus.guiOpenMenu);
    const Rect box = pullDownBox(rows.size());
    canvas.castShadow(box + shadowOffset);
    canvas.fill(box, 0x2B);
    // No top line under the title, so that the two join.
    canvas.fill({titles[openMenuIndex()].right, box.top, box.right, box.top}, 0x2F);
    canvas.fill({box.left, box.top, box.left, box.bottom}, 0x2D);
    canvas.fill({box.left, box.bottom, box.right, box.bottom}, 0x27);
    // Stops one short, because the corner belongs to the bottom line.
    canvas.fill({box.right, box.top, box.right, box.bottom - 1}, 0x29);

    for (int k = 0; k < std::ssize(rows); ++k) {
        const int top = firstRowTop + k * rowHeight;
        if (k == menus.guiMenuRow) {
            canvas.fill({box.left + 1, top, box.right - 1, top + 8}, colour::menuHighlightEdge);
            canvas.fill({box.left + 1, top + 1, box.right - 1, top + 7}, colour::menuHighlight);
        }
        drawMenuRow(rows[k], {box.left + 2, top + 2}, box.right - box.left - 4, k == menus.guiMenuRow);
    }
}

} // namespace

void openPullDown(Menu menu) {
    menus.guiOpenMenu = menu;
    menus.guiMenuRow = 0;
}

// Keeps the menu for reopenLastPullDown(). A call with none open would overwrite that with
// Menu::none.
void closePullDown() { menus.guiLastMenu = std::exchange(menus.guiOpenMenu, Menu::none); }

void drawMenuBar() {
    canvas.castShadow(bar + shadowOffset);
    const int middle = (bar.top + bar.bottom) / 2;
    // The colour changes outwards from the middle: y = 8 takes menuBlue itself, y = 1 and y = 15
    // the entry 7 further on, so eight consecutive palette entries are used.
    for (int y = bar.top; y <= bar.bottom; ++y)
        canvas.fill({bar.left, y, bar.right, y}, colour::menuBlue + std::abs(y - middle));

    for (const MenuTitle& title : titles) {
        canvas.bevelledBox(title.box(), title.menu == menus.guiOpenMenu ? openTitle : closedTitle);
        canvas.shadedText({title.textX + 1, 7}, title.text, 0x2C);
        canvas.shadedText({title.textX, 6}, title.text, 0x3E);
    }
    if (menus.guiOpenMenu != Menu::none)
        drawPullDown();
}

void hoverOverMenu(Point at) {
    if (const auto row = rowAt(at); row && !menuRows(menus.guiOpenMenu)[*row].isSeparator())
        menus.guiMenuRow = *row;
}

// Rows are tried first, then the bar, then an open pull-down, which a press elsewhere closes. That
// press is used up and does not reach the window underneath. One between two titles is used up as
// well, without effect.
bool pressOnMenus(Point at) {
    if (const auto row = rowAt(at)) {
        hoverOverMenu(at);
        // hoverOverMenu() refuses separators, so for a press on one the highlight stays elsewhere
        // and nothing runs.
        if (menus.guiMenuRow == *row)
            runHighlightedRow();
    } else if (at.y <= bar.bottom) {
        for (const MenuTitle& title : titles)
            if (title.box().contains(at))
                openPullDown(title.menu);
    } else if (menus.guiOpenMenu != Menu::none) {
        closePullDown();
    } else {
        return false;
    }
    return true;
}

void handleMenuKey(KeyInput key) {
    const std::vector<MenuRow> rows = menuRows(menus.guiOpenMenu);
    // A letter only moves the highlight; Enter runs the row. Where rows share a letter, the last
    // wins. The test for 0 keeps rows without a letter from matching when nothing was typed.
    for (int k = 0; k < std::ssize(rows); ++k)
        if (key.character != 0 && rows[k].letter == key.letter())
            menus.guiMenuRow = k;

    switch (key.navigation) {
    case Navigation::escape: return requestReturnToGame();
    case Navigation::enter: return runHighlightedRow();
    case Navigation::left: return openPullDown(titles[(openMenuIndex() + menuCount - 1) % menuCount].menu);
    case Navigation::right: return openPullDown(titles[(openMenuIndex() + 1) % menuCount].menu);
    case Navigation::up: return moveHighlight(rows, -1);
    case Navigation::down: return moveHighlight(rows, 1);
    default: return;
    }
}

} // namespace tavro::gui
