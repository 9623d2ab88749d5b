/*
 * Draws text, boxes and panels into the frame buffer, as 16-bit pixels or as palette indices,
 * whichever pictureHoldsColours says the picture holds. The drawing passes through forEachPlace,
 * which clips it to the frame plane, so callers may place things partly or wholly outside.
 */
#include "shell/screen/osd_drawing.h"

#include "shell/screen/fonts.h"
#include "video/frame_buffer.h"
#include "video/output_format.h"
#include "video/palette.h"
#include "video/video.h"

#include <algorithm>

namespace tavro {
namespace {

// Box columns count from the plane's left edge, border included, while `visit` gets a column
// relative to the picture, negative in the left border.
void forEachPlace(OsdBox box, auto visit) {
    for (int line = std::max(box.line, 0); line < std::min(box.line + box.height, framePlaneLines); ++line) {
        for (int column = std::max(box.column, 0); column < std::min(box.column + box.width, framePitch); ++column)
            visit(column - frameBorder, line);
    }
}

void drawGlyph(ByteView rows, int column, int line, OsdColour colour) {
    const bool colours = pictureHoldsColours();
    forEachPlace({column, line, 8, static_cast<int>(rows.size())}, [&](int x, int y) {
        // The shift brings this column's bit to bit 7: for a row of 0x20, the third column shifts
        // by 2 and gives 0x80, so it is drawn. Taking it from the position keeps clipped glyphs
        // aligned.
        if (!(rows[y - line] << (x + frameBorder - column) & 0x80))
            return;
        if (colours)
            frameLine16(y)[x] = colour.pixel;
        else
            frameLine8(y)[x] = colour.index;
    });
}

} // namespace

bool pictureHoldsColours() { return outputFormat.sixteenBitOutput && !deferredRendererInUse(); }

void borrowPaletteEntry(OsdColour colour) {
    if (!outputFormat.sixteenBitOutput)
        setDacColour(colour.index, colour.dacRed, colour.dacGreen, colour.dacBlue);
}

void drawOsdText(std::string_view text, int column, int line) {
    for (const char character : text) {
        // The shadow reaches one column into the next character's cell, so each character's shadow
        // must be drawn before its text.
        drawGlyph(osdGlyphFor(character), column + 1, line + 1, osdShadowColour);
        drawGlyph(osdGlyphFor(character), column, line, osdTextColour);
        column += osdGlyphAdvance;
    }
}

void drawSmallText(std::string_view text, int column, int line) {
    for (const char character : text) {
        drawGlyph(smallGlyphFor(character), column, line, osdTextColour);
        column += smallGlyphAdvance;
    }
}

void fillOsdBox(OsdBox box, OsdColour colour) {
    if (pictureHoldsColours())
        forEachPlace(box, [&](int x, int y) { frameLine16(y)[x] = colour.pixel; });
    else
        forEachPlace(box, [&](int x, int y) { frameLine8(y)[x] = colour.index; });
}

void outlineOsdBox(OsdBox box, OsdColour colour) {
    const auto [column, line, width, height] = box;
    fillOsdBox({column, line, width, 1}, colour);
    fillOsdBox({column, line + height - 1, width, 1}, colour);
    fillOsdBox({column, line, 1, height}, colour);
    fillOsdBox({column + width - 1, line, 1, height}, colour);
}

void drawOsdPanel(OsdBox box) {
    // Only `pixel` changes from row to row. A 16-bit panel brightens a step every 5 rows, while an
    // indexed one is a flat colour.
    OsdColour fill{0x90, 0, 0, 50, 0};
    for (const OsdColour colour : {osdTextColour, osdShadowColour, fill, osdHighlightColour})
        borrowPaletteEntry(colour);
    for (int row = 0; row < box.height; ++row) {
        fill.pixel = osdPixel(row / 5, row / 5, 18);
        fillOsdBox({box.column, box.line + row, box.width, 1}, fill);
    }
    outlineOsdBox(box, osdTextColour);
}

// Call this before drawing the panel, since the two areas overlap and the panel would be darkened
// too. Each call halves the brightness again.
void drawOsdPanelShadow(OsdBox panel) {
    if (!pictureHoldsColours())
        return;
    forEachPlace({panel.column + 10, panel.line + 10, panel.width, panel.height}, [](int x, int y) {
        u16& pixel = frameLine16(y)[x];
        // The mask comes before the shift, so that no component's low bit moves into its
        // neighbour.
        pixel = (pixel & hostHalfMask) >> 1;
    });
}

} // namespace tavro
