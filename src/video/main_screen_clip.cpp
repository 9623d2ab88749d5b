/*
 * Works out from CGWSEL and the colour window where the current line is black or barred from
 * colour math, and stores such regions by line. beginLineRegions must run before a frame's first
 * recordLineRegion, or old marks remain.
 */
#include "video/main_screen_clip.h"

namespace tavro {
namespace {

// CGWSEL bits 6 and 7.
enum class ClipRegion : u8 { never, outsideWindow, insideWindow, everywhere };

// The pixels inside or outside the colour window, told as empty or whole where they are.
LineRegion windowRegion(IndexLine& pixels, bool inside) {
    buildColourWindow(pixels);
    // `any` gathers bits set in some vector, `all` those set in every one; only a mixed region
    // needs the mask.
    ByteVector any{}, all = ~ByteVector{};
    forEachVector([&](unsigned x) {
        const ByteVector window = loadBytes(pixels.pixels() + x);
        const ByteVector region = inside ? window : ~window;
        storeLe(pixels.pixels() + x, region);
        any |= region;
        all &= region;
    });
    if (!anyLane(any))
        return {};
    if (!anyLane(~all))
        return {.everywhere = true};
    return {.mask = &pixels};
}

} // namespace

LineRegion mainScreenClip() {
    // Static because the returned region points at it; colourMathBarred has its own, so neither
    // overwrites the other's mask.
    static IndexLine pixels;
    switch (static_cast<ClipRegion>(io.colourMathControl >> Cgwsel::clipRegionShift & 3)) {
    case ClipRegion::never: return {};
    case ClipRegion::outsideWindow: return windowRegion(pixels, false);
    case ClipRegion::insideWindow: return windowRegion(pixels, true);
    case ClipRegion::everywhere: return {.everywhere = true};
    }
    return {};
}

LineRegion colourMathBarred() {
    static IndexLine pixels;
    switch (const MathRegion region = colourMathRegion()) {
    case MathRegion::everywhere: return {};
    case MathRegion::nowhere: return {.everywhere = true};
    // The barred part is the complement: math allowed only outside the window is barred inside it.
    default: return windowRegion(pixels, region == MathRegion::outsideWindow);
    }
}

void beginLineRegions() {
    // Only the marks are cleared; a line's pixels stay stale until a region that is not empty is
    // recorded.
    clippedLines.lines.reset();
    mathBarredLines.lines.reset();
}

bool recordLineRegion(LineRegions& regions, unsigned line, const LineRegion& region) {
    if (line >= regions.lines.size())
        return false;
    regions.lines.set(line, region.any());
    if (!region.any())
        return false;
    std::bitset<lineWidth>& pixels = regions.pixels[line];
    for (unsigned x = 0; x < lineWidth; ++x)
        pixels.set(x, region.at(x));
    return true;
}

} // namespace tavro
