// The off-screen picture that renderers, on-screen display, GUI and tools draw into and the blitters read.
//
// A line is 288 pixels: a border of 16, the 256 visible ones and 16 spare. There are three planes of 8-bit pixels;
// a picture of 16-bit pixels starts where the first does and lies over the others, which nothing reads then.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

constexpr int pictureWidth = 256;
constexpr int frameBorder = 16;
constexpr int framePitch = 288; // in pixels
constexpr int framePlaneSize = 0x1251C;
constexpr int framePlaneLines = framePlaneSize / framePitch;

enum class Plane { main, subScreen, colourMathMask };

// Held as words so that both pixel sizes may be used on it.
alignas(64) inline std::array<u16, 0x4B000 / 2> frameBuffer{};

[[nodiscard]] inline ByteSpan frameBufferBytes() {
    return {reinterpret_cast<u8*>(frameBuffer.data()), sizeof frameBuffer};
}

// The first visible pixel of a line.
[[nodiscard]] inline u8* frameLine8(int line, Plane plane = Plane::main) {
    return frameBufferBytes().data() + static_cast<int>(plane) * framePlaneSize + frameBorder + line * framePitch;
}

[[nodiscard]] inline u16* frameLine16(int line) { return frameBuffer.data() + frameBorder + line * framePitch; }

// For whoever draws over the planes and leaves them so, other than the deferred renderer and the on-screen display:
// the GUI, a menu, the other renderer. The deferred renderer then draws its next frame in full, even a still one.
void forgetDrawnFrame();

} // namespace tavro
