#include "video/deferred/unchanged_frame.h"

#include "base/shortcuts.h"
#include "core/game_quirks.h"
#include "settings/config.h"
#include "video/deferred/deferred.h"
#include "video/deferred/line_state.h"
#include "video/output_format.h"
#include "video/palette.h"
#include "video/pixel_line.h"
#include "video/sprite_lists.h"
#include "video/still_picture.h"
#include "video/tile_cache.h"
#include "video/video.h"

#include <vector>

namespace tavro {
namespace {

constexpr unsigned planeCount = 3;
constexpr std::size_t planeRowsBytes = overscanLastLine * framePitch;

struct FrameShape {
    u32 lineCount;
    u32 field;
};

// Everything that drawing a frame reads but VRAM, which is watched through its dirty marks, and the line records,
// which have holes and are compared field by field. None of these has holes. The brightness itself draws nothing
// into the planes: each line's record tells a dark line and, in 16 bits, holds the slot of its palette.
std::array<InputBytes, 12> frameInputs(const FrameShape& shape) {
    return {bytesOf(deferredFrame),
            bytesOf(io.cgram),
            bytesOf(io.oam),
            bytesOf(spriteLineListsVersion),
            bytesOf(shape),
            bytesOf(palette.frameMaxBrightness),
            bytesOf(outputFormat),
            bytesOf(options.videoModeIndex),
            bytesOf(options.scanlineMode),
            bytesOf(videoSwitches),
            bytesOf(quirks),
            bytesOf(mode7InBetweenLines)};
}

struct DrawnFrame {
    std::array<DeferredLineState, deferredLineCount> lines{};
    InputRecord inputs;       // of the last frame drawn for the field
    bool pictureKept = false; // `planes` hold what drawing `inputs` left in them
    std::vector<u8> planes;   // taken when first needed: most games never use the second field
    bool frameDrawn = false;
    bool frameReady = false;
};

std::array<DrawnFrame, 2> lastDrawn; // by interlace field
bool inputsStill = false;            // the frame being drawn has the inputs of the last one of its field

bool inputsMatch(const DrawnFrame& drawn, const FrameShape& shape) {
    return drawn.inputs.matches(frameInputs(shape)) && drawn.lines == deferredLines;
}

void recordInputs(DrawnFrame& drawn, const FrameShape& shape) {
    copyBytes(reinterpret_cast<u8*>(drawn.lines.data()), reinterpret_cast<const u8*>(deferredLines.data()),
              sizeof deferredLines);
    drawn.inputs.take(frameInputs(shape));
}

// The rows of one plane that a frame of `lineCount` lines draws.
u8* planeRows(unsigned plane) { return frameBufferBytes().data() + plane * framePlaneSize; }

} // namespace

bool restoreUnchangedFrame(unsigned lineCount, unsigned field) {
    const FrameShape shape{lineCount, field};
    DrawnFrame& drawn = lastDrawn[field];
    inputsStill = shortcutOn(Shortcut::unchangedFrame) && vramUnchangedSince(field) && inputsMatch(drawn, shape);
    if (!inputsStill || !drawn.pictureKept)
        return false;
    for (unsigned plane = 0; plane < planeCount; ++plane)
        copyBytes(planeRows(plane), &drawn.planes[plane * planeRowsBytes], lineCount * framePitch);
    deferredFrameDrawn = drawn.frameDrawn;
    deferredFrameReady = drawn.frameReady;
    return true;
}

// A picture is kept only once it has held still for a frame, so that a moving one costs no copies of the planes.
void rememberDrawnFrame(unsigned lineCount, unsigned field) {
    const FrameShape shape{lineCount, field};
    DrawnFrame& drawn = lastDrawn[field];
    takeVramMarks(field);
    drawn.pictureKept = inputsStill;
    if (!inputsStill) {
        recordInputs(drawn, shape);
        return;
    }
    drawn.planes.resize(planeCount * planeRowsBytes);
    for (unsigned plane = 0; plane < planeCount; ++plane)
        copyBytes(&drawn.planes[plane * planeRowsBytes], planeRows(plane), lineCount * framePitch);
    drawn.frameDrawn = deferredFrameDrawn;
    drawn.frameReady = deferredFrameReady;
}

} // namespace tavro
