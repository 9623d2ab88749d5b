// A slow and plain picture of what the scanline renderer should draw. It works pixel by pixel from VRAM, OAM and the
// registers, blends field by field as the console does, and shares no code with the renderer.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro::test {

using ModelLine = std::array<u16, 256>;

// Indices or host colours, as `sixteenBitOutput` says. Call it after the line has been rendered: it takes the
// registers as the renderer's fixes have left them.
[[nodiscard]] ModelLine modelLine(unsigned line);

} // namespace tavro::test
