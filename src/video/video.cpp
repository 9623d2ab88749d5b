#include "video/video.h"

#include "base/shortcuts.h"
#include "core/game_quirks.h"
#include "core/io/io_state.h"
#include "core/scheduler/scheduler.h"
#include "settings/config.h"
#include "video/blanked_lines.h"
#include "video/deferred/deferred.h"
#include "video/deferred/line_state.h"
#include "video/frame_buffer.h"
#include "video/main_screen_clip.h"
#include "video/output_format.h"
#include "video/palette.h"
#include "video/scanline/background_setup.h"
#include "video/scanline/line_renderer.h"
#include "video/scanline/unchanged_lines.h"
#include "video/sprite_lists.h"

#include <algorithm>
#include <utility>

namespace tavro {
namespace {

bool lastFrameWasDeferred = false;

// Neither renderer relies on what the other has left in the caches.
void noticeRendererSwitch() {
    if (lastFrameWasDeferred == deferredRendererInUse())
        return;
    lastFrameWasDeferred = deferredRendererInUse();
    forgetDrawnFrame();
    markAllTilesDirty();
    palette.paletteCache = {};
    palette.lastPaletteBrightness = stalePaletteBrightness;
}

bool spritesSwitchedOff() { return videoSwitches.layerDisableMask & LayerBit::obj; }

void rebuildSprites(u8 firstLine) {
    if (spritesSwitchedOff())
        return clearSpriteLineLists(firstLine);
    predecodeSpriteTiles(firstLine);
    // Games rewrite OAM every frame, mostly with the same bytes.
    if (shortcutOn(Shortcut::sameSpriteLists) && spriteLineListsAreCurrent(firstLine))
        return;
    clearSpriteLineLists(firstLine);
    buildSpriteLineLists(firstLine);
}

} // namespace

bool deferredRendererInUse() { return options.deferredRendererEnabled && !quirks.perGameNoDeferred; }

void beginVideoFrame() {
    beginDeferredFrame();
    palette.frameMaxBrightness = io.screenBrightness;
    io.paletteChanged = true;
}

void beginDrawnFrame() {
    noticeRendererSwitch();
    // Until now they were those of the picture on the screen, which a skipped frame leaves there.
    if (std::exchange(palette.frameHasBlankedLine, false))
        palette.blankedLines.reset();
    beginLineRegions();
    scanline::beginBackgroundFrame();
    // The deferred renderer takes the marks of VRAM itself, when its frame is drawn.
    if (!deferredRendererInUse())
        scanline::beginUnchangedLines();
    // Line 0 is drawn only after an IRQ, and never has sprites.
    clearSpriteLineLists(0, 1);
    rebuildSprites(1);
}

void renderScanline() {
    const int line = scheduler.currentScanline;
    if (line >= framePlaneLines || scheduler.skipFrameFlag)
        return;
    palette.frameMaxBrightness = std::max(palette.frameMaxBrightness, io.screenBrightness);
    const bool blanked = lineIsBlanked(io.forcedBlank, io.screenBrightness);
    if (blanked && line < std::ssize(palette.blankedLines)) {
        palette.frameHasBlankedLine = true;
        palette.blankedLines.set(static_cast<std::size_t>(line));
    }
    // The 16-bit scanline renderer clips the line itself. In 8 bits a clipped pixel is black as a blanked line is.
    if (io.colourMathControl >> Cgwsel::clipRegionShift && !blanked &&
        (!outputFormat.sixteenBitOutput || deferredRendererInUse()) &&
        recordMainScreenClip(static_cast<unsigned>(line)))
        palette.frameHasBlankedLine |= !outputFormat.sixteenBitOutput;

    if (deferredRendererInUse())
        outputFormat.sixteenBitOutput ? captureLineStateDeferred16() : captureLineStateDeferred8();
    else if (outputFormat.sixteenBitOutput)
        scanline::renderLine16(frameLine16(line));
    else
        scanline::renderLine8(frameLine8(line));
}

void finishDrawnFrame() {
    if (deferredRendererInUse())
        renderFrameDeferred();
    if (outputFormat.sixteenBitOutput)
        return;
    const unsigned lineCount = std::min(io.lastVisibleLine, overscanLastLine);
    const bool deferred = deferredRendererInUse();
    drawBlankedLines8(lineCount, deferred, deferred && deferredFrame.frameUsesSubPlane);
}

void rebuildSpritesMidFrame() {
    io.oamAddressWritten = false;
    const int line = scheduler.currentScanline;
    if (line != 0 && line < io.lastVisibleLine - 1 && !spritesSwitchedOff() && !scheduler.skipFrameFlag)
        rebuildSprites(lowByte(line));
}

void resetVideo() {
    markAllTilesDirty();
    videoSwitches.layerDisableMask = 0;
    videoSwitches.windowingDisabled = false;
}

} // namespace tavro
