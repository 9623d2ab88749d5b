// The GUI's picture and the few strokes that all of it is made of. It holds palette indices (see colours.h) whatever
// the screen mode, is drawn afresh every frame, and clips everything: any coordinates are safe.
#pragma once

#include "base/types.h"
#include "gui/canvas/geometry.h"
#include "gui/canvas/icons.h"

#include <array>
#include <string_view>

namespace tavro::gui {

inline constexpr int characterWidth = 6; // the font's 5 by 5 glyphs and a gap

// The five colours of a box that stands out of its surroundings, or into them.
struct Bevel {
    u8 face, top, left, right, bottom;
};

class Canvas {
public:
    // Outside the picture, reads give 0 and writes do nothing.
    [[nodiscard]] u8 at(Point p) const { return wholePicture.contains(p) ? pixels[p.y][p.x] : 0; }
    void plot(Point p, u8 colour) {
        if (wholePicture.contains(p))
            pixels[p.y][p.x] = colour;
    }
    [[nodiscard]] ByteView row(int y) const { return pixels[y]; }

    void fill(Rect area, u8 colour);
    void bevelledBox(Rect area, const Bevel& colours);

    void text(Point at, std::string_view text, u8 colour);
    // Menus and notices: each glyph brightens from `colour` - 10 at its top left to `colour` - 2.
    void shadedText(Point at, std::string_view text, u8 colour);

    // `shade` is 0 on the top window; a greater one draws that many levels darker.
    void icon(Point at, const GuiIcon& icon, int shade);
    // 8 pixels wide. The thumb covers the rows from `thumbStart` up to, but without, `thumbEnd`.
    void scrollBar(Point at, int height, int thumbStart, int thumbEnd, int shade);

    // Darkens what shows of the game's picture in `area`.
    void dimBackground(Rect area);
    // The shadow of a menu: it falls on `area` of the game's picture, and nearer by on a window.
    void castShadow(Rect area);
    // One pixel of shadow on each of the three levels of the picture; false when `p` does not show that level.
    bool shadowOnBackground(Point p);
    bool shadowOnWindow(Point p);
    bool shadowOnMenu(Point p);

private:
    void glyphs(Point at, std::string_view text, int colour, int slope);

    std::array<std::array<u8, pictureWidth>, pictureHeight> pixels{};
};

inline Canvas canvas;

} // namespace tavro::gui
