// Draws a recorded frame from the back to the front. Each step covers all the lines before the next one starts.
#include "video/deferred/background.h"
#include "video/deferred/deferred.h"
#include "video/deferred/mode7_lines.h"
#include "video/deferred/sprites.h"
#include "video/deferred/unchanged_frame.h"

#include "settings/config.h"
#include "video/output_format.h"
#include "video/still_picture.h"

#include <algorithm>

namespace tavro {
namespace deferred {
namespace {

// This is not left to the capture: after a menu, which borrows the planes, the same records are drawn once more.
void prepareColourMathPlanes(unsigned lineCount) {
    for (unsigned line = 0; line < lineCount; ++line) {
        const DeferredLineState& state = deferredLines[line];
        if (state.colourMathMode >= ColourMathMode::wholeLine)
            clearLine(frameLine8(line, Plane::subScreen));
        // The backdrop's part, which the layers overwrite with their own.
        if (state.colourMathMode >= ColourMathMode::masked)
            std::fill_n(frameLine8(line, Plane::colourMathMask), lineWidth,
                        state.colourMathSelect & LayerBit::backdrop ? 0xFF : 0);
    }
}

void drawScreen(const ScreenPass& pass) {
    Background bg1(pass, 0), bg2(pass, 1), bg3(pass, 2), bg4(pass, 3);

    bg4.drawLowPriority();
    bg3.drawLowPriority();
    drawSprites(pass, {.inModes0And1 = 0});
    bg4.drawHighPriority();
    bg3.drawHighPriority();
    drawSprites(pass, {.inModes0And1 = 1});
    bg2.drawLowPriority();
    drawExtbgLowPriority(pass);
    drawSprites(pass, {.inModes2To7 = 0});
    bg1.drawLowPriority();
    drawMode7Lines(pass);
    drawSprites(pass, {.inModes0And1 = 2, .inModes2To7 = 1});
    bg2.drawHighPriority();
    drawExtbgHighPriority(pass);
    drawSprites(pass, {.inModes2To7 = 2});
    bg1.drawHighPriority();
    drawSprites(pass, {.inModes0And1 = 3, .inModes2To7 = 3});
    bg3.drawHighPriority(Background::Place::onTop);
}

void drawFrame(unsigned lineCount, unsigned field) {
    const bool sixteenBit = outputFormat.sixteenBitOutput;
    deferredFrameDrawn = true;
    deferredFrameReady = sixteenBit;

    // Blanked lines of 8-bit output are written once the frame's palette is known.
    for (unsigned line = 0; line < lineCount; ++line)
        if (sixteenBit || !deferredLines[line].forcedBlank)
            clearLine(frameLine8(line));
    if (sixteenBit)
        prepareColourMathPlanes(lineCount);
    if (deferredFrame.frameAllBlank)
        return;

    resolveSprites(lineCount);
    if (!sixteenBit || deferredFrame.frameColourMathSelectOr & Cgadsub::layers)
        drawScreen({Screen::sub, sixteenBit, lineCount, field});
    drawScreen({Screen::main, sixteenBit, lineCount, field});
}

} // namespace
} // namespace deferred

void renderFrameDeferred() {
    const unsigned lineCount = std::min(io.lastVisibleLine, overscanLastLine);
    const unsigned field = shownField();
    if (restoreUnchangedFrame(lineCount, field))
        return;
    deferred::drawFrame(lineCount, field);
    rememberDrawnFrame(lineCount, field);
}

} // namespace tavro
