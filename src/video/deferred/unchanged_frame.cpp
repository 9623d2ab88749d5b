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
#include "video/tile_cache.h"
#include "video/video.h"

#include <cstring>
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
// which have holes and are compared field by field. One list serves to record and to compare; none of these has
// holes.
template <class Visit>
void forEachInput(const FrameShape& shape, Visit visit) {
    visit(deferredFrame);
    visit(io.cgram);
    visit(io.oam);
    visit(spriteLineListsVersion);
    visit(shape);
    visit(io.screenBrightness);
    visit(palette.frameMaxBrightness);
    visit(outputFormat);
    visit(options.videoModeIndex);
    visit(options.scanlineMode);
    visit(videoSwitches);
    visit(quirks);
    visit(mode7InBetweenLines);
}

const std::size_t inputBytes = [] {
    std::size_t bytes = 0;
    forEachInput(FrameShape{}, [&](const auto& value) { bytes += sizeof value; });
    return bytes;
}();

// A copy that the host does in wide steps: a string instruction would cost as many steps as there are bytes.
[[gnu::optimize("no-tree-loop-distribute-patterns")]] void copyBytes(u8* to, const u8* from, std::size_t count) {
    constexpr std::size_t step = 4 * sizeof(ByteVector);
    std::size_t index = 0;
    for (; index + step <= count; index += step) {
#pragma GCC unroll 4
        for (std::size_t part = 0; part < step; part += sizeof(ByteVector))
            storeLe(to + index + part, loadBytes(from + index + part));
    }
    for (; index < count; ++index)
        to[index] = from[index];
}

struct DrawnFrame {
    std::array<DeferredLineState, deferredLineCount> lines{};
    std::vector<u8> inputs = std::vector<u8>(inputBytes); // of the last frame drawn for the field
    bool recorded = false;
    bool pictureKept = false; // `planes` hold what drawing `inputs` left in them
    std::vector<u8> planes;   // taken when first needed: most games never use the second field
    bool frameDrawn = false;
    bool frameReady = false;
};

std::array<DrawnFrame, 2> lastDrawn; // by interlace field
bool inputsStill = false;            // the frame being drawn has the inputs of the last one of its field

bool inputsMatch(const DrawnFrame& drawn, const FrameShape& shape) {
    bool same = drawn.recorded && drawn.lines == deferredLines;
    std::size_t offset = 0;
    forEachInput(shape, [&](const auto& value) {
        same = same && std::memcmp(&drawn.inputs[offset], &value, sizeof value) == 0;
        offset += sizeof value;
    });
    return same;
}

void recordInputs(DrawnFrame& drawn, const FrameShape& shape) {
    copyBytes(reinterpret_cast<u8*>(drawn.lines.data()), reinterpret_cast<const u8*>(deferredLines.data()),
              sizeof deferredLines);
    std::size_t offset = 0;
    forEachInput(shape, [&](const auto& value) {
        copyBytes(&drawn.inputs[offset], reinterpret_cast<const u8*>(&value), sizeof value);
        offset += sizeof value;
    });
    drawn.recorded = true;
}

// Any VRAM write since the field was last drawn leaves its mark.
bool vramUnchangedSince(unsigned field) {
    const u64 mark = unseenByDrawnField[field] * eachByte;
    u64 any = 0;
    for (std::size_t index = 0; index < tileDirtyFlags.size(); index += sizeof(u64))
        any |= load64(&tileDirtyFlags[index]);
    return !(any & mark);
}

void takeVramMarks(unsigned field) {
    const u64 kept = ~(unseenByDrawnField[field] * eachByte);
    for (std::size_t index = 0; index < tileDirtyFlags.size(); index += sizeof(u64))
        store64(&tileDirtyFlags[index], load64(&tileDirtyFlags[index]) & kept);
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

void forgetDrawnFrame() {
    for (DrawnFrame& drawn : lastDrawn)
        drawn.recorded = drawn.pictureKept = false;
}

} // namespace tavro
