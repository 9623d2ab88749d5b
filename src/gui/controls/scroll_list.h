// A list with a cursor and a scroll bar: where it stands, and how the keys and the mouse move it. It knows only how
// many entries there are; a ListBox control (controls.h) gives them their texts.
#pragma once

#include "gui/canvas/painter.h"
#include "gui/input/key_input.h"

#include <functional>

namespace tavro::gui {

// The scroll bar stands right of `box` and is as tall: an arrow of 8 rows at either end, the track between them.
struct ListLayout {
    Rect box;
    int firstRowY; // of the cursor bar; the text is one lower
    int rows;
    int rowHeight;
    int rowBias = 0;     // the mouse finds each row this many pixels higher than it is drawn
    int trackMargin = 0; // and the track this much longer at either end
};

class ScrollList {
public:
    explicit ScrollList(const ListLayout& layout, int count = 0) : layout(layout), entries(count) {}

    [[nodiscard]] int count() const { return entries; }
    [[nodiscard]] int top() const { return first; }
    [[nodiscard]] int cursor() const { return selected; } // 0 in an empty list

    // Both keep the top row and the cursor on entries that exist.
    void setCount(int count);
    void moveTo(int top, int cursor);
    // Puts the cursor on `entry` and scrolls it as near to the top as the list's end allows.
    void jumpTo(int entry);

    // Up, Down, Home, End, Page Up and Page Down; any other key does nothing.
    void navigate(Navigation key);

    // The rest serves ListBox.
    using Callback = std::function<void()>;
    [[nodiscard]] int endOfView() const { return std::min(entries, first + layout.rows); }
    [[nodiscard]] int textY(int entry) const { return layout.firstRowY + 1 + (entry - first) * layout.rowHeight; }
    [[nodiscard]] Rect scrollBarArea() const;
    void drawBox(const Painter& painter, bool showsCursor) const;
    bool press(Point at, const Callback& touched, const Callback& doubleClick);
    // A held arrow gathers speed; this makes the next one start slowly again.
    static void restartRepeat();

private:
    struct Thumb {
        int start, end, travel;
    };

    [[nodiscard]] int lastTop() const { return std::max(entries - layout.rows, 0); }
    [[nodiscard]] Rect track() const;
    [[nodiscard]] Rect arrowArea(int direction) const;
    [[nodiscard]] Rect rowsArea() const;
    [[nodiscard]] Thumb thumb() const;
    [[nodiscard]] int entryAt(int y) const;

    void shift(int top, int cursor, int by);
    void repeatStep(int direction);
    void followPointer(int y);
    void hold(Rect area, const Callback& touched, std::function<void(int y)> move);
    void pressTrack(Point at, Rect area, const Callback& touched);
    void pressRow(Point at, const Callback& touched, const Callback& doubleClick);

    ListLayout layout;
    int entries;
    int first = 0;
    int selected = 0;
};

} // namespace tavro::gui
