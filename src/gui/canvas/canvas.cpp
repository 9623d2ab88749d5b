/*
 * Draws by writing palette indices into one array of pixels; shades and shadows move an index
 * along its ramp. Area strokes go through forEachPoint, which cuts the rectangle to the picture
 * first, so fill may write the array directly, while glyphs, icons and scroll bars rely on the
 * check in plot. The shadow functions choose the new index from the pixel already there, so they
 * must run after the layer that they darken.
 */
#include "gui/canvas/canvas.h"

#include "gui/canvas/colours.h"
#include "shell/screen/fonts.h"

namespace tavro::gui {

namespace {

constexpr int glyphSize = 5;

// Both ends are included, so a rectangle whose right is less than its left, as in a default Rect,
// visits nothing.
template <class Visit>
void forEachPoint(Rect area, Visit visit) {
    for (int y = std::max(area.top, 0); y <= std::min(area.bottom, wholePicture.bottom); ++y)
        for (int x = std::max(area.left, 0); x <= std::min(area.right, wholePicture.right); ++x)
            visit(Point{x, y});
}

u8 halfway(u8 colour, u8 darkest) { return darkest + (colour - darkest) / 2; }

} // namespace

void Canvas::fill(Rect area, u8 colour) {
    forEachPoint(area, [&](Point p) { pixels[p.y][p.x] = colour; });
}

void Canvas::bevelledBox(Rect area, const Bevel& colours) {
    fill(area, colours.face);
    // The order settles the corners: left overwrites top at the top left, bottom overwrites left,
    // and right starts one row lower so that the top edge keeps its last pixel.
    fill({area.left, area.top, area.right, area.top}, colours.top);
    fill({area.left, area.top, area.left, area.bottom}, colours.left);
    fill({area.left, area.bottom, area.right, area.bottom}, colours.bottom);
    fill({area.right, area.top + 1, area.right, area.bottom}, colours.right);
}

void Canvas::glyphs(Point at, std::string_view text, int colour, int slope) {
    for (const char character : text) {
        const SmallGlyph& glyph = smallGlyphFor(character);
        for (int y = 0; y < glyphSize; ++y)
            for (int x = 0; x < glyphSize; ++x)
                if (glyph[y] & (0x80 >> x))
                    plot(at + Point{x, y}, colour + slope * (x + y));
        at.x += characterWidth;
    }
}

void Canvas::text(Point at, std::string_view text, u8 colour) { glyphs(at, text, colour, 0); }

void Canvas::shadedText(Point at, std::string_view text, u8 colour) { glyphs(at, text, colour - 10, 1); }

void Canvas::icon(Point at, const GuiIcon& icon, int shade) {
    for (int i = 0; i < iconSize * iconSize; ++i) {
        const u8 pixel = icon[i];
        // Steel pixels drop by `shade` + 1, so 0xD4 becomes 0xD3 on the top window and 0xCF at
        // shade 4. Indices up to steelDarkest step once to their duller twin at any shade but 0:
        // red goes from 0xA5 to 0xA6.
        if (pixel != 0)
            plot(at + Point{i % iconSize, i / iconSize},
                 pixel > colour::steelDarkest ? pixel - shade - 1 : pixel + (shade != 0));
    }
}

void Canvas::scrollBar(Point at, int height, int thumbStart, int thumbEnd, int shade) {
    using Row = std::array<u8, 8>;
    static constexpr Row track{0xC5, 0xC3, 0xC2, 0xC1, 0xC1, 0xC2, 0xC3, 0xC5};
    static constexpr Row thumbTop{0xCA, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
    static constexpr Row thumb{0xCA, 0xC8, 0xC8, 0xC8, 0xC8, 0xC8, 0xC8, 0xC6};
    static constexpr Row thumbBottom{0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xC6};

    for (int y = 0; y < height; ++y) {
        // The track is tested first, so an empty thumb draws nothing. A thumb from 4 to 8 has its
        // top on row 4, its body on 5 and 6 and its bottom on 7.
        const Row& row = y < thumbStart || y >= thumbEnd ? track
                         : y == thumbStart               ? thumbTop
                         : y == thumbEnd - 1             ? thumbBottom
                                                         : thumb;
        for (int x = 0; x < std::ssize(row); ++x)
            plot(at + Point{x, y}, row[x] - shade);
    }
}

void Canvas::dimBackground(Rect area) {
    forEachPoint(area, [&](Point p) { shadowOnBackground(p); });
}

void Canvas::castShadow(Rect area) {
    forEachPoint(area, [&](Point p) {
        // A window is looked for, and darkened, three pixels up and to the left; where none shows
        // there, the picture darkens at `p` itself.
        if (!shadowOnWindow(p - Point{3, 3}))
            shadowOnBackground(p);
    });
}

bool Canvas::shadowOnBackground(Point p) {
    if (at(p) >= colour::pictureLevels)
        return false;
    // The result is 0x60 or more, past the tested range, so overlapping shadows darken a pixel of
    // the picture just once.
    plot(p, at(p) + colour::dimmedPicture);
    return true;
}

bool Canvas::shadowOnWindow(Point p) {
    const u8 pixel = at(p);
    if (pixel >= colour::topWindow && pixel <= colour::black)
        plot(p, pixel + colour::windowShadowStep);
    else if (pixel >= colour::steelDarkest && pixel <= colour::steelBrightest)
        plot(p, halfway(pixel, colour::steelDarkest));
    else
        return false;
    return true;
}

bool Canvas::shadowOnMenu(Point p) {
    const u8 pixel = at(p);
    if (pixel >= colour::menuGrey && pixel < colour::menuBlue)
        plot(p, halfway(pixel, colour::menuGrey));
    else if (pixel >= colour::menuBlue && pixel < colour::menuBlue + colour::menuShadowStep)
        plot(p, pixel + colour::menuShadowStep);
    else
        return false;
    return true;
}

} // namespace tavro::gui
