/*
 * Turns positions within a window into canvas positions by adding the origin, and picks colours by
 * the window's depth. It keeps no state of its own between calls, so the order of calls decides
 * what covers what: windowFrame fills the whole body and has to come before the contents. Clipping
 * is left to the canvas.
 */
#include "gui/canvas/painter.h"

#include "gui/canvas/colours.h"

namespace tavro::gui {

namespace {

constexpr Point shadowOffset{1, 1};

} // namespace

u8 Painter::baseColour() const {
    return depth == 0 ? colour::topWindow : depth == 1 ? colour::secondWindow : colour::deepWindow;
}

void Painter::text(Point at, std::string_view text, Ink ink) const {
    const auto draw = [&](u8 colour, u8 shadow) {
        plainText(at + shadowOffset, text, shadow);
        plainText(at, text, colour);
    };
    // Below the top window both label inks fall back to 0xD3 and look alike. The shadow lies 15
    // levels lower: 0xDC gets 0xCD, and 0xD3 gets 0xC4.
    const auto drawLabel = [&](u8 onTop) {
        const u8 colour = depth == 0 ? onTop : 0xD3;
        draw(colour, colour - 15);
    };
    switch (ink) {
    case Ink::label: return drawLabel(colour::steelBrightest);
    case Ink::softLabel: return drawLabel(0xD9);
    case Ink::heading: return draw(dulled(colour::yellow), baseColour());
    case Ink::value: return draw(dulled(colour::green), colour::darkGreen);
    case Ink::warning: return draw(0xCF, 0xCA);
    }
}

void Painter::shortcutMark(Point at, int index) const {
    // Glyphs fill rows 0 to 4 and their shadow reaches row 5, so row 6 is the first one free for
    // the line.
    fill(Rect{0, 6, 4, 6} + at + Point{index * characterWidth, 0}, colour::shortcutMark);
}

void Painter::icon(Point at, const GuiIcon& icon, bool held) const {
    canvas.icon(at + origin, icon, shade() + (held ? 3 : 0));
}

void Painter::scrollBar(Point at, int height, int thumbStart, int thumbEnd) const {
    canvas.scrollBar(at + origin, height, thumbStart, thumbEnd, shade());
}

void Painter::well(Rect area, u8 colour) const {
    fill({area.left - 1, area.top - 1, area.right, area.bottom + 1}, baseColour());
    fill(area, colour);
}

void Painter::button(Rect area, Point textAt, std::string_view text, bool sunken) const {
    const auto steel = [&](int colour) { return static_cast<u8>(colour - shade()); };
    const Bevel raised{steel(0xCD), steel(0xD5), steel(0xD1), steel(0xC9), steel(0xC5)};
    // Opposite edges swap colours, so that the light seems to fall into the box instead of onto
    // it.
    const Bevel pressed{steel(0xCB), raised.bottom, raised.right, raised.left, raised.top};
    canvas.bevelledBox(area + origin, sunken ? pressed : raised);
    if (sunken)
        textAt = textAt + shadowOffset;
    plainText(textAt + shadowOffset, text, steel(0xC4));
    plainText(textAt, text, steel(colour::steelBrightest));
}

void Painter::windowFrame(std::string_view title, int width, int height) const {
    // `width` is the index of the last column, so the frame is `width` + 1 pixels wide, while
    // `height` counts rows: 100 of them end at row 109.
    const int bottom = titleBarHeight + height - 1;
    const Rect whole = Rect{0, 0, width, bottom} + origin;
    if (whole.right < 0 || whole.bottom < 0 || whole.left >= pictureWidth || whole.top >= pictureHeight)
        return;
    // The shadow starts from the visible corner: a window at (-20, 5) casts it from (3, 8), not
    // from (-17, 8), which would also darken the picture's first three columns below the window.
    const Point first = wholePicture.clamp(whole.corner());
    canvas.dimBackground(Rect{first.x, first.y, whole.right, whole.bottom} + Point{3, 3});

    for (int y = 0; y < titleBarHeight; ++y)
        fill({0, y, width, y}, (y == 0 ? 0xD1 : 0xD0 - y) - shade());
    fill({0, 0, 0, titleBarHeight - 2}, 0xCD - shade());
    fill({width, 1, width, titleBarHeight - 1}, 0xC9 - shade());

    // The edges go over the body in this order, so the right edge owns the bottom right corner.
    fill({0, titleBarHeight, width, bottom - 1}, baseColour() + 2);
    fill({0, bottom, width, bottom}, baseColour());
    fill({0, titleBarHeight, 0, bottom - 1}, baseColour() + 3);
    fill({width, titleBarHeight, width, bottom}, baseColour() + 1);

    plainText({3, 3}, title, 0xB8);
    plainText({2, 2}, title, depth == 0 ? colour::steelBrightest : 0xD6);
    icon({width - iconSize, 0}, guiIconCloseBox);
}

} // namespace tavro::gui
