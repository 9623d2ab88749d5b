// CGWSEL bits 6 and 7: the main screen made black before colour math, outside the colour window, inside it or
// everywhere. Games wipe and letterbox the picture with it. And CGWSEL bits 4 and 5, from the same window: where colour
// math may act at all.
//
// The 16-bit scanline renderer clips each line as it draws it. The renderers that finish a frame at its end, the
// 8-bit ones and the 16-bit deferred one, take the line's clip from a record of the frame, and the deferred one where
// colour math may not act as well.
#pragma once

#include "core/io/io_state.h"
#include "video/layers.h"
#include "video/pixel_line.h"
#include "video/windows.h"

#include <bitset>

namespace tavro {

// Some pixels of the current line, from the registers.
struct LineRegion {
    const IndexLine* mask = nullptr; // 0xFF on the region's pixels, until the next call; none if the region is empty
    bool everywhere = false;         // then there is no mask

    [[nodiscard]] bool any() const { return mask || everywhere; }
    [[nodiscard]] bool at(unsigned x) const { return everywhere || (mask && (*mask)[x]); }
};

// Where the current line is clipped to black.
[[nodiscard]] LineRegion mainScreenClip();

// CGWSEL bits 4 and 5: where colour math may act.
enum class MathRegion : u8 { everywhere, insideWindow, outsideWindow, nowhere };

// The current line's, told as everywhere or nowhere where the colour window has neither window on: it is empty then.
// Each colour-math line asks, so it is inlined.
[[nodiscard]] inline MathRegion colourMathRegion() {
    const auto region = static_cast<MathRegion>(io.colourMathControl >> Cgwsel::mathRegionShift & 3);
    if (io.windowSelect[colourWindowIndex] & WindowSelect::enableBoth)
        return region;
    return region == MathRegion::insideWindow    ? MathRegion::nowhere
           : region == MathRegion::outsideWindow ? MathRegion::everywhere
                                                 : region;
}

// Where colour math may not act on the current line.
[[nodiscard]] LineRegion colourMathBarred();

// A region of each line of the frame being drawn. A line that is not drawn keeps what an earlier one left.
struct LineRegions {
    std::bitset<256> lines; // of the current frame, cleared as it begins: the lines whose region has a pixel
    std::array<std::bitset<lineWidth>, 256> pixels;

    [[nodiscard]] bool has(unsigned line) const { return line < lines.size() && lines.test(line); }
};

inline LineRegions clippedLines;
inline LineRegions mathBarredLines; // recorded by the deferred renderer

// Before the first line of a frame.
void beginLineRegions();

// Records a line's region. True if it has a pixel.
bool recordLineRegion(LineRegions& regions, unsigned line, const LineRegion& region);

// Records the clip of a line that is not blanked. True if it has one.
inline bool recordMainScreenClip(unsigned line) { return recordLineRegion(clippedLines, line, mainScreenClip()); }

[[nodiscard]] inline bool lineIsClipped(unsigned line) { return clippedLines.has(line); }

} // namespace tavro
