#include "video/scanline/colour_window.h"

#include "base/shortcuts.h"
#include "video/scanline/colour_line.h"
#include "video/windows.h"

#include <algorithm>

namespace tavro::scanline {
namespace {

// CGWSEL bits 4 and 5: where colour math acts.
enum class MathRegion : u8 { everywhere, inside, outside, nowhere };

// Whether the mask allows any pixel, whatever the colour.
bool fillThroughMask(const IndexLine& mask, bool inside, u16 colour) {
    const u64 invert = inside ? 0 : ~u64{0};
    u64 anyAllowed = 0;
    for (unsigned x = 0; x < lineWidth; x += wordLanes) {
        const u64 allowed = load64(mask.pixels() + x) ^ invert;
        storeLe(&subScreenLine[x], widen(allowed) & colour);
        anyAllowed |= allowed;
    }
    return anyAllowed != 0;
}

// A single colour window has edges of its own: it never covers the last pixel, and covers one where left = right.
bool fillThroughSpan(WindowSpan span, bool inside, u16 colour) {
    unsigned first = span.left;
    unsigned end = std::max(first, std::min(span.right + 1, lineWidth - 1));
    if (span.inverted && first <= 1 && end >= lineWidth - 2) {
        first = 0;
        end = lineWidth;
    }
    static IndexLine mask;
    mask.clear();
    std::fill(mask.pixels() + first, mask.pixels() + end, 0xFF);
    return fillThroughMask(mask, inside != span.inverted, colour) && colour != 0;
}

// The fixed colour as the host shows it. Games change it every few lines at most. Switched off, the shortcut keeps no
// colour that a look-up could find.
[[gnu::always_inline]] inline u16 hostFixedColour() {
    static u64 convertedFrom = ~u64{0}; // which no four bytes give
    static u16 converted = 0;
    const FixedColour colour = io.fixedColour;
    const u64 from = colour.red | colour.green << 8 | colour.blue << 16 | u32{io.screenBrightness} << 24;
    if (from != convertedFrom) {
        convertedFrom = shortcutOn(Shortcut::sameFixedColour) ? from : ~u64{0};
        converted = hostColour(colour);
    }
    return converted;
}

// Where the colour window limits the fixed colour.
[[gnu::noinline]] bool fillThroughColourWindow(MathRegion region, u8 select) {
    subScreenBackdrop.reset();
    const bool inside = region == MathRegion::inside;
    const u16 fixedColour = hostFixedColour();
    return (select & WindowSelect::enableBoth) == WindowSelect::enableBoth
               ? fillThroughMask(buildColourWindowMask(), inside, fixedColour)
               : fillThroughSpan(singleWindow(select), inside, fixedColour);
}

} // namespace

bool setupColourWindowLine(bool lineKept) {
    const auto region = static_cast<MathRegion>(io.colourMathControl >> 4 & 3);
    const u8 select = io.windowSelect[colourWindowIndex];
    if ((region == MathRegion::inside || region == MathRegion::outside) && select & WindowSelect::enableBoth)
        return fillThroughColourWindow(region, select);
    const u16 fixedColour = region == MathRegion::nowhere ? 0 : hostFixedColour();
    if (!lineKept || subScreenBackdrop != fixedColour)
        fillColourLine(subScreenLine.data(), fixedColour);
    subScreenBackdrop = fixedColour;
    return fixedColour != 0;
}

} // namespace tavro::scanline
