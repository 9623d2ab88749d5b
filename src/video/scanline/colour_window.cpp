#include "video/scanline/colour_window.h"

#include "base/shortcuts.h"
#include "video/layers.h"
#include "video/main_screen_clip.h"
#include "video/scanline/colour_line.h"
#include "video/windows.h"

namespace tavro::scanline {
namespace {

// Inside or outside the colour window, which then has a window on.
bool windowLimits(MathRegion region) {
    return region == MathRegion::insideWindow || region == MathRegion::outsideWindow;
}

// 0xFF where the colour window lets colour math act.
const IndexLine& windowedRegion(MathRegion region) {
    static IndexLine allowed;
    buildColourWindow(allowed);
    if (region == MathRegion::outsideWindow)
        forEachVector([](unsigned x) { storeLe(allowed.pixels() + x, ~loadBytes(allowed.pixels() + x)); });
    return allowed;
}

// Whether the mask allows any pixel, whatever the colour.
bool fillThroughMask(const IndexLine& allowedPixels, u16 colour) {
    u64 anyAllowed = 0;
    for (unsigned x = 0; x < lineWidth; x += wordLanes) {
        const u64 allowed = load64(allowedPixels.pixels() + x);
        storeLe(&subScreenLine[x], widen(allowed) & colour);
        anyAllowed |= allowed;
    }
    return anyAllowed != 0;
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

// Where the colour window limits the fixed colour. A single window tells that the fixed colour reached no pixel when
// it is black; both windows only when they allow none.
[[gnu::noinline]] bool fillThroughColourWindow(MathRegion region, u8 select) {
    subScreenBackdrop.reset();
    const u16 fixedColour = hostFixedColour();
    const bool anyAllowed = fillThroughMask(windowedRegion(region), fixedColour);
    return anyAllowed && ((select & WindowSelect::enableBoth) == WindowSelect::enableBoth || fixedColour != 0);
}

} // namespace

bool setupColourWindowLine(bool lineKept) {
    const MathRegion region = colourMathRegion();
    if (windowLimits(region))
        return fillThroughColourWindow(region, io.windowSelect[colourWindowIndex]);
    const u16 fixedColour = region == MathRegion::nowhere ? 0 : hostFixedColour();
    if (!lineKept || subScreenBackdrop != fixedColour)
        fillColourLine(subScreenLine.data(), fixedColour);
    subScreenBackdrop = fixedColour;
    return fixedColour != 0;
}

void markColourMathRegion(u16* marks) {
    const MathRegion region = colourMathRegion();
    if (!windowLimits(region))
        return fillColourLine(marks, region == MathRegion::nowhere ? 0 : 0xFFFF);
    const IndexLine& allowed = windowedRegion(region);
    for (unsigned x = 0; x < lineWidth; x += wordLanes)
        storeLe(&marks[x], widen(load64(allowed.pixels() + x)));
}

} // namespace tavro::scanline
