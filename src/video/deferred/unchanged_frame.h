// A still picture is not drawn again. When nothing that drawing a frame reads has changed since the last frame was
// drawn, the planes get back what that drawing left in them, whoever has drawn over them since.
#pragma once

#include "video/frame_buffer.h" // forgetDrawnFrame

namespace tavro {

// Called by renderFrameDeferred before it draws: true when it has put the last frame drawn for the same interlace
// field back instead. Where both fields are shown, each has a picture of its own.
[[nodiscard]] bool restoreUnchangedFrame(unsigned lineCount, unsigned field);

// Called by renderFrameDeferred after it has drawn.
void rememberDrawnFrame(unsigned lineCount, unsigned field);

} // namespace tavro
