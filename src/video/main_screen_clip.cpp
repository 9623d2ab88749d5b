#include "video/main_screen_clip.h"

#include "core/io/io_state.h"
#include "video/layers.h"
#include "video/windows.h"

namespace tavro {
namespace {

enum class ClipRegion : u8 { never, outsideWindow, insideWindow, everywhere };

} // namespace

MainScreenClip mainScreenClip() {
    const auto region = static_cast<ClipRegion>(io.colourMathControl >> Cgwsel::clipRegionShift & 3);
    if (region == ClipRegion::never)
        return {};
    if (region == ClipRegion::everywhere)
        return {.everywhere = true};
    static IndexLine clipped;
    buildColourWindow(clipped);
    ByteVector any{}, all = ~ByteVector{};
    forEachVector([&](unsigned x) {
        const ByteVector window = loadBytes(clipped.pixels() + x);
        const ByteVector black = region == ClipRegion::insideWindow ? window : ~window;
        storeLe(clipped.pixels() + x, black);
        any |= black;
        all &= black;
    });
    if (!anyLane(any))
        return {};
    if (!anyLane(~all))
        return {.everywhere = true};
    return {.mask = &clipped};
}

void beginClippedLines() { clippedLines.lines.reset(); }

bool recordMainScreenClip(unsigned line) {
    if (line >= clippedLines.lines.size())
        return false;
    const MainScreenClip clip = mainScreenClip();
    clippedLines.lines.set(line, clip.any());
    if (!clip.any())
        return false;
    std::bitset<lineWidth>& pixels = clippedLines.pixels[line];
    for (unsigned x = 0; x < lineWidth; ++x)
        pixels.set(x, clip.at(x));
    return true;
}

} // namespace tavro
