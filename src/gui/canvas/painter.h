// Draws on the canvas for one window: positions count from the window's top-left corner, title bar included, and
// colours are dulled by how deep the window lies in the stack.
#pragma once

#include "gui/canvas/canvas.h"

#include <string_view>

namespace tavro::gui {

// Every text in a window has a shadow one pixel down and to the right. An ink names the pair of colours.
enum class Ink {
    label,     // white
    softLabel, // a little less so
    heading,   // yellow
    value,     // green: what lists and fields hold
    warning,   // grey: a value that cannot be used
};

class Painter {
public:
    // `depth` is 0 for the top window.
    Painter(Canvas& canvas, Point origin, int depth) : canvas(canvas), origin(origin), depth(depth) {}

    // How many levels of the steel ramp this window is drawn darker.
    [[nodiscard]] int shade() const { return depth == 0 ? 0 : 4; }
    // `accent` on the top window, its duller twin on the others.
    [[nodiscard]] u8 dulled(u8 accent) const { return accent + (depth != 0); }
    // The darkest of the five levels that the window's body is drawn in.
    [[nodiscard]] u8 baseColour() const;

    void fill(Rect area, u8 colour) const { canvas.fill(area + origin, colour); }
    void text(Point at, std::string_view text, Ink ink = Ink::label) const;
    void plainText(Point at, std::string_view text, u8 colour) const { canvas.text(at + origin, text, colour); }
    // Underlines character `index` of a text drawn at `at`.
    void shortcutMark(Point at, int index) const;
    void icon(Point at, const GuiIcon& icon, bool held = false) const;
    void scrollBar(Point at, int height, int thumbStart, int thumbEnd) const;
    // A box sunk into the window. Its rim lies outside `area`.
    void well(Rect area, u8 colour) const;
    void button(Rect area, Point textAt, std::string_view text, bool sunken) const;
    // Shadow, title bar, close box and an empty body of `height` rows.
    void windowFrame(std::string_view title, int width, int height) const;

private:
    Canvas& canvas;
    Point origin;
    int depth;
};

inline constexpr int titleBarHeight = 10;

} // namespace tavro::gui
