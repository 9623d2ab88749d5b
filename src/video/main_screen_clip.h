// CGWSEL bits 6 and 7: the main screen made black before colour math, outside the colour window, inside it or
// everywhere. Games wipe and letterbox the picture with it.
//
// The 16-bit scanline renderer clips each line as it draws it. The renderers that finish a frame at its end, the
// 8-bit ones and the 16-bit deferred one, take the line's clip from a record of the frame.
#pragma once

#include "video/pixel_line.h"

#include <bitset>

namespace tavro {

// Where the current line is clipped, from the registers.
struct MainScreenClip {
    const IndexLine* mask = nullptr; // 0xFF where the main screen is black, until the next call; none if nowhere
    bool everywhere = false;         // then there is no mask

    [[nodiscard]] bool any() const { return mask || everywhere; }
    [[nodiscard]] bool at(unsigned x) const { return everywhere || (mask && (*mask)[x]); }
};

[[nodiscard]] MainScreenClip mainScreenClip();

// The clipped pixels of the frame being drawn, by line. A line that is not drawn keeps what an earlier one left.
struct ClippedLines {
    std::bitset<256> lines; // of the current frame, cleared as it begins
    std::array<std::bitset<lineWidth>, 256> pixels;
};

inline ClippedLines clippedLines;

// Before the first line of a frame.
void beginClippedLines();

// Records the clip of a line that is not blanked. True if it has one.
bool recordMainScreenClip(unsigned line);

[[nodiscard]] inline bool lineIsClipped(unsigned line) {
    return line < clippedLines.lines.size() && clippedLines.lines.test(line);
}

} // namespace tavro
