// Draws a recorded frame from the back to the front. Each step covers all the lines before the next one starts.
#include "video/deferred/background.h"
#include "video/deferred/deferred.h"
#include "video/deferred/mode7_lines.h"

#include "settings/config.h"
#include "video/output_format.h"
#include "video/sprite_line.h"
#include "video/video.h"

namespace tavro {
namespace deferred {
namespace {

constexpr u8 firstColourMathSpriteColour = 0xC0; // palettes 4 to 7

std::array<SpriteLine, deferredLineCount> spriteLines;

// The priority that a sprite step draws on a line depends on how many backgrounds the line's mode has.
struct SpriteStep {
    static constexpr unsigned none = objPriorityCount;
    static constexpr u8 lowModes = 0x03;

    unsigned inModes0And1 = none;
    unsigned inModes2To7 = none;

    [[nodiscard]] u8 modes() const {
        return (inModes0And1 != none ? lowModes : 0) | (inModes2To7 != none ? ~lowModes : 0);
    }
};

void drawSprites(const ScreenPass& pass, SpriteStep step) {
    if (videoSwitches.layerDisableMask & LayerBit::obj || !pass.drawsAnywhere(LayerBit::obj) ||
        !(deferredFrame.modesUsed & step.modes()))
        return;

    for (unsigned line = 1; line < pass.lineCount; ++line) {
        const u8 bgMode = deferredLines[line].bgMode;
        const unsigned priority = bgMode < 2 ? step.inModes0And1 : step.inModes2To7;
        if (!spriteLines[line].hasPriority(priority) || !pass.draws(line, LayerBit::obj))
            continue;

        const u8* pixels = spriteLines[line].layer(priority).pixels();
        overlayLayer(pass.target(line, LayerBit::obj), pixels, firstColourMathSpriteColour);
        // The odd pixels of a hi-res line and the in-between line of mode 7 show the same sprites.
        if (bgMode >= 5 && deferredFrame.usesSubPlane && !pass.sixteenBit)
            overlayLine(frameLine8(line, Plane::subScreen), pixels);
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

} // namespace
} // namespace deferred

void renderFrameDeferred() {
    using namespace deferred;

    const bool sixteenBit = outputFormat.sixteenBitOutput;
    deferredFrameDrawn = true;
    deferredFrameReady = sixteenBit;

    const unsigned lineCount = std::min(io.lastVisibleLine, overscanLastLine);
    for (unsigned line = 0; line < lineCount; ++line) {
        clearLine(frameLine8(line));
        spriteLines[line].loadLineObjPriorities(line);
    }
    if (deferredFrame.allBlank)
        return;

    // Only a screen with two rows for each line can show both fields.
    const bool showsFields = outputFormat.doubleHeightOutput && options.scanlineMode == ScanlineMode::off;
    const unsigned field = showsFields ? io.interlaceField & 1 : 0;
    if (!sixteenBit || deferredFrame.colourMathSelectOr & Cgadsub::layers)
        drawScreen({Screen::sub, sixteenBit, lineCount, field});
    drawScreen({Screen::main, sixteenBit, lineCount, field});
}

} // namespace tavro
