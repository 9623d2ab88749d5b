#include "video/video.h"

#include "base/shortcuts.h"
#include "core/game_quirks.h"
#include "core/io/io_state.h"
#include "core/scheduler/scheduler.h"
#include "settings/config.h"
#include "video/blanked_lines.h"
#include "video/deferred/deferred.h"
#include "video/frame_buffer.h"
#include "video/output_format.h"
#include "video/palette.h"
#include "video/scanline/background_setup.h"
#include "video/scanline/line_renderer.h"
#include "video/scanline/unchanged_lines.h"
#include "video/sprite_lists.h"

#include <algorithm>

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
    palette.frameHasBlankedLine = false;
    io.paletteChanged = true;
}

void beginDrawnFrame() {
    noticeRendererSwitch();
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
    palette.frameHasBlankedLine |= lineIsBlanked(io.forcedBlank, io.screenBrightness);

    if (deferredRendererInUse())
        outputFormat.sixteenBitOutput ? captureLineStateDeferred16() : captureLineStateDeferred8();
    else if (outputFormat.sixteenBitOutput)
        scanline::renderLine16(frameLine16(line));
    else
        scanline::renderLine8(frameLine8(line));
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
