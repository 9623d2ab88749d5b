// A still line is not drawn again. When nothing that drawing a 16-bit line reads has changed since the same line of
// the last frame drawn for the same interlace field, the line gets back what that drawing left in it, whoever has
// drawn over it since.
#pragma once

#include "base/types.h"

namespace tavro::scanline {

// As a drawn frame begins: what VRAM has done since the last one of its field.
void beginUnchangedLines();

// Called by renderLine16 once the line's palette and layers are set up, before it draws: true when it has put the
// line back instead.
[[nodiscard]] bool restoreUnchangedLine(u16* line);

// As at start: no line recorded or kept, none counted as moving. For tests, which each want the same start.
void forgetUnchangedLines();

// Called by renderLine16 after it has drawn the line that it last asked `restoreUnchangedLine` about.
void rememberDrawnLine(const u16* line);

} // namespace tavro::scanline
