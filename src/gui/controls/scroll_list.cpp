/*
 * Keeps a list's top row and cursor, and turns keys, presses and drags into moves of the two.
 * Nearly all moves end in moveTo, which clamps to the entries that exist, so callers may pass
 * values past either end. A press on the thumb, an arrow or a row calls hold, which stores a
 * function in the shared `capture`; the mouse step then calls it on every frame until the release.
 * The repeat and double-click states are shared by all lists, as one mouse works them.
 */
#include "gui/controls/scroll_list.h"

#include "gui/canvas/colours.h"
#include "gui/controls/capture.h"
#include "gui/input/interrupts.h"

namespace tavro::gui {

namespace {

constexpr int up = -1;
constexpr int down = 1;

constexpr int arrowSize = 8;
constexpr int cursorHeight = 7;
constexpr int shortestThumb = 5;
constexpr int slowSteps = 6;
constexpr u32 doubleClickTicks = 30;

int guiRepeatSlowSteps = slowSteps;
// Only compared with `this`, never followed, so it does no harm if the list is gone.
const ScrollList* guiDoubleClickList = nullptr;
int guiDoubleClickItem = 0;

} // namespace

void ScrollList::setCount(int count) {
    entries = count;
    moveTo(first, selected);
}

// The two are clamped separately, to 0 in an empty list. Nothing here keeps the cursor within the
// visible rows or the view full; callers see to that with lastTop and the row count.
void ScrollList::moveTo(int top, int cursor) {
    const int last = std::max(entries - 1, 0);
    first = std::clamp(top, 0, last);
    selected = std::clamp(cursor, 0, last);
}

void ScrollList::jumpTo(int entry) { moveTo(entries < layout.rows ? entry : std::min(entry, lastTop()), entry); }

// Moves the view and the cursor together, each as far as it can go.
void ScrollList::shift(int top, int cursor, int by) { moveTo(std::min(top + by, lastTop()), cursor + by); }

void ScrollList::navigate(Navigation key) {
    switch (key) {
    case Navigation::up: moveTo(std::min(first, selected - 1), selected - 1); break;
    case Navigation::down:
        // The view moves only when the cursor would leave it. With 10 rows, top 0 and cursor 9,
        // the new top is max(0, 9 + 2 - 10) = 1 and the cursor, now 10, is on the last row.
        if (selected + 1 < entries)
            moveTo(std::max(first, selected + 2 - layout.rows), selected + 1);
        break;
    case Navigation::home: moveTo(0, 0); break;
    case Navigation::end: moveTo(lastTop(), entries - 1); break;
    case Navigation::pageUp: shift(first, selected, -layout.rows); break;
    // Near the end the view stops before the cursor does: with 100 entries, 10 rows, top 85 and
    // cursor 87, the top becomes min(95, 90) = 90 and the cursor 97.
    case Navigation::pageDown: shift(first, selected, layout.rows); break;
    default: break;
    }
}

Rect ScrollList::scrollBarArea() const {
    return {layout.box.right + 1, layout.box.top, layout.box.right + arrowSize, layout.box.bottom};
}

Rect ScrollList::track() const {
    const Rect bar = scrollBarArea();
    return {bar.left, bar.top + arrowSize, bar.right, bar.bottom - arrowSize};
}

Rect ScrollList::arrowArea(int direction) const {
    const Rect bar = track();
    // The direction doubles as a sign, so the margin moves each arrow away from the track by as
    // much as press() lengthens the track. With a track from 28 and no margin, the upper arrow
    // takes rows 21 to 27.
    const int top = (direction == up ? bar.top - (arrowSize - 1) : bar.bottom + 1) + direction * layout.trackMargin;
    return {bar.left, top, bar.right, top + arrowSize - 2};
}

Rect ScrollList::rowsArea() const {
    // The bias is taken off the bottom because entryAt adds it. With 10 rows of 7 pixels and a
    // bias of 1 the last offset is 68, and (68 + 1) / 7 = 9; one pixel more would give row 10,
    // which is not in view.
    return {layout.box.left, layout.firstRowY, layout.box.right - 1,
            layout.firstRowY + layout.rows * layout.rowHeight - 1 - layout.rowBias};
}

// With a track of 64 pixels, 10 rows and 40 entries the length is 10 * 64 / 40 = 16; at top 15 of
// 30 the start is 48 * 15 / 30 = 24. A list that fits fills the whole track, and its travel of -1
// tells pressTrack that there is nothing to drag.
ScrollList::Thumb ScrollList::thumb() const {
    const int height = track().bottom - track().top + 1;
    const int length = std::max(shortestThumb, layout.rows * height / std::max(entries, layout.rows));
    const int start = lastTop() == 0 ? 0 : (height - length) * std::min(first, lastTop()) / lastTop();
    return {start, start + length, height - length - 1};
}

int ScrollList::entryAt(int y) const { return first + (y - layout.firstRowY + layout.rowBias) / layout.rowHeight; }

void ScrollList::drawBox(const Painter& painter, bool showsCursor) const {
    painter.well(layout.box, colour::black);
    if (showsCursor && selected >= first && selected < endOfView()) {
        const int y = textY(selected) - 1;
        painter.fill({layout.box.left, y, layout.box.right, y + cursorHeight - 1}, painter.dulled(colour::selection));
    }
    const Rect bar = track();
    // An arrow is recognised as held by its rectangle, which press() handed to hold, so both must
    // come from arrowArea.
    const auto isHeld = [&](int direction) {
        return painter.shade() == 0 && capture.confinedTo == arrowArea(direction);
    };
    painter.scrollBar(bar.corner(), bar.bottom - bar.top + 1, thumb().start, thumb().end);
    painter.icon({bar.left, bar.top - arrowSize}, guiIconArrowUp, isHeld(up));
    painter.icon({bar.left, bar.bottom + 1}, guiIconArrowDown, isHeld(down));
}

void ScrollList::restartRepeat() {
    // A timer of 0 lets the next repeatStep act at once.
    timers.guiRepeatTimer = 0;
    guiRepeatSlowSteps = slowSteps;
}

// Steps come 3, 3, 3, 2, 2, 2 ticks apart, and then on every tick.
void ScrollList::repeatStep(int direction) {
    if (timers.guiRepeatTimer != 0)
        return;
    if (direction == up && selected > 0)
        moveTo(first - 1, selected - 1);
    else if (direction == down && selected + 1 < entries)
        moveTo(lastTop() == 0 ? first : std::min(first + 1, lastTop()), selected + 1);
    // The timer is set even when the list is at its end and nothing moved.
    timers.guiRepeatTimer = 1 + (guiRepeatSlowSteps > slowSteps / 2) + (guiRepeatSlowSteps > 0);
    guiRepeatSlowSteps = std::max(guiRepeatSlowSteps - 1, 0);
}

// The row of pixels just above the entries, and the one just below, scroll the list.
void ScrollList::followPointer(int y) {
    if (y < rowsArea().top) {
        // The cursor first jumps to the edge of the view, so that the step after it scrolls the
        // list and does not just walk the cursor through the visible rows.
        moveTo(first, first);
        repeatStep(up);
    } else if (y > rowsArea().bottom) {
        // A list that fits has nothing to scroll and may end above the last row, so its cursor
        // goes down step by step.
        if (lastTop() > 0)
            moveTo(first, first + layout.rows - 1);
        repeatStep(down);
    } else {
        restartRepeat();
        if (entryAt(y) < entries)
            selected = entryAt(y);
    }
}

void ScrollList::hold(Rect area, const Callback& touched, std::function<void(int y)> move) {
    // The callbacks are copied because the ListBox they came from is gone by the next frame. The
    // list itself is held by pointer and must outlive the capture.
    capture = {.confinedTo = area, .drag = [this, touched, move = std::move(move)](Point at) {
                   if (entries <= 1)
                       return;
                   if (touched)
                       touched();
                   move(at.y);
               }};
}

void ScrollList::pressTrack(Point at, Rect area, const Callback& touched) {
    const Thumb held = thumb();
    const int along = at.y - area.top;
    if (along < held.start) {
        if (first < layout.rows)
            moveTo(0, 0);
        else
            shift(first, selected, -layout.rows);
    } else if (along > held.end) {
        shift(first, selected, layout.rows);
    } else {
        // Each move is worked out from the top and cursor at the time of the press, so rounding
        // does not add up over a long drag. With a travel of 47 and a last top of 30, 10 pixels
        // down give 10 * 30 / 47 = 6 entries.
        hold(area, touched, [this, at, held, top = first, cursor = selected](int y) {
            if (held.travel > 0)
                shift(top, cursor, (y - at.y) * lastTop() / held.travel);
        });
    }
}

void ScrollList::pressRow(Point at, const Callback& touched, const Callback& doubleClick) {
    if (touched)
        touched();
    const int entry = entryAt(at.y);
    followPointer(at.y);
    const Rect rows = rowsArea();
    // One pixel row more at either end, or the pointer could never reach the places where
    // followPointer scrolls.
    hold({rows.left, rows.top - 1, rows.right, rows.bottom + 1}, touched, [this](int y) { followPointer(y); });

    const bool again = timers.guiDoubleClickTimer != 0 && guiDoubleClickList == this && guiDoubleClickItem == entry;
    // A completed double click clears the timer, so a third click starts a new pair and does not
    // fire again.
    timers.guiDoubleClickTimer = again ? 0 : doubleClickTicks;
    guiDoubleClickList = this;
    guiDoubleClickItem = entry;
    if (again && doubleClick)
        doubleClick();
}

bool ScrollList::press(Point at, const Callback& touched, const Callback& doubleClick) {
    Rect trackArea = track();
    trackArea.top -= layout.trackMargin;
    trackArea.bottom += layout.trackMargin;
    if (trackArea.contains(at)) {
        pressTrack(at, trackArea, touched);
        return true;
    }
    for (const int direction : {up, down})
        if (arrowArea(direction).contains(at)) {
            // No step is taken here; the first comes when the mouse step serves the capture.
            hold(arrowArea(direction), touched, [this, direction](int) { repeatStep(direction); });
            return true;
        }
    if (entries == 0 || !rowsArea().contains(at))
        return false;
    pressRow(at, touched, doubleClick);
    return true;
}

} // namespace tavro::gui
