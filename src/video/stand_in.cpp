/*
 * Answers these video calls without drawing, recording or resetting anything.
 */
#include "video/video.h"

namespace tavro {

bool deferredRendererInUse() { return false; }
void beginVideoFrame() {}
void beginDrawnFrame() {}
void renderScanline() {}
void rebuildSpritesMidFrame() {}
void resetVideo() {}

} // namespace tavro
