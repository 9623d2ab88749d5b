// Records the video chip's state, line by line, while the frame runs.
#include "video/deferred/deferred.h"
#include "video/deferred/line_state.h"
#include "video/deferred/palette_ring.h"

#include "core/scheduler/scheduler.h"
#include "settings/config.h"
#include "video/blanked_lines.h"
#include "video/frame_buffer.h"
#include "video/main_screen_clip.h"
#include "video/output_format.h"
#include "video/video.h"
#include "video/windows.h"

namespace tavro {
namespace {

// What both depths need.
DeferredLineState& captureRegisters(u8 line) {
    DeferredLineState& state = deferredLines[line];
#pragma GCC unroll 4
    for (unsigned bg = 0; bg < backgroundCount; ++bg)
        state.bg[bg] = {.hScroll = io.bgHScroll[bg],
                        .vScroll = io.bgVScroll[bg],
                        .charBase = io.bgCharBase[bg],
                        .mapBase = io.bgMapQuadrantBase[0][bg],
                        .mapRightOffset = io.bgMapRightOffset[bg],
                        .mapLowerOffset = io.bgMapLowerOffset[bg],
                        .largeTiles = io.bgLargeTiles[bg]};
    state.mainScreenLayers = io.mainScreenLayers;
    state.subScreenLayers = io.subScreenLayers;
    state.bgMode = io.bgMode & 7;
    state.forcedBlank = io.forcedBlank;
    state.bg3Priority = io.bg3Priority;
    state.screenSettings = io.screenSettings;
    state.mosaicEnable = io.mosaicEnable;
    state.mosaicSize = io.mosaicSize;
    state.mode7Matrix = io.mode7Matrix;
    state.mode7Settings = io.mode7Settings;

    deferredFrame.frameModesUsed |= 1 << state.bgMode;
    deferredFrame.frameAllBlank &= io.forcedBlank;
    return state;
}

// The background's window select, or 0 if its windows cannot hide any of it.
u8 effectiveWindowSelect(unsigned bg) {
    const u8 select = io.windowSelect[bg];
    const u8 enabled = select & WindowSelect::enableBoth;
    const u8 windowedLayers = io.mainScreenLayers & bgLayerBit(bg) ? io.mainWindowLayers : io.subWindowLayers;
    if (enabled == 0 || !(windowedLayers & bgLayerBit(bg)) || videoSwitches.windowingDisabled)
        return 0;
    if (enabled == WindowSelect::enableBoth)
        return select;

    return singleWindow(select).coversNone() ? 0 : select;
}

ColourMathMode currentColourMathMode(const DeferredLineState& state) {
    const u8 mathLayers = io.colourMathSelect & Cgadsub::layers;
    if (mathLayers == 0)
        return ColourMathMode::none;
    // Unless the sub screen's layers are added to it, the backdrop meets only the fixed colour.
    if (mathLayers == LayerBit::backdrop && !state.colourMathSubLayers())
        return ColourMathMode::backdropOnly;
    if (io.mainScreenLayers & state.colourMathSubLayers())
        return ColourMathMode::sharedLayers;

    // Sprites always need the mask, as half of their palettes never take part; so does a backdrop that does not.
    const u8 blendedBackgrounds = mathLayers & ~(LayerBit::obj | LayerBit::backdrop);
    const bool wholeLine = !(io.mainScreenLayers & ~blendedBackgrounds) && mathLayers & LayerBit::backdrop;
    return wholeLine ? ColourMathMode::wholeLine : ColourMathMode::masked;
}

} // namespace

void beginDeferredFrame() {
    deferredFrame = {};
    const bool tall8BitScreen = options.videoModeIndex == 4 || options.videoModeIndex == 9;
    mode7InBetweenLines = tall8BitScreen && options.scanlineMode != ScanlineMode::full;
}

void captureLineStateDeferred8() {
    const u8 line = lowByte(scheduler.currentScanline);
    DeferredLineState& state = captureRegisters(line);
    // A dark line is blanked as well: the frame's one palette would show it at the brightness of the others.
    state.forcedBlank = lineIsBlanked(io.forcedBlank, io.screenBrightness);
#pragma GCC unroll 4
    for (unsigned bg = 0; bg < backgroundCount; ++bg)
        state.windowSelect[bg] = effectiveWindowSelect(bg);
    state.windows = {io.windowPositions, io.windowLogic};

    deferredFrame.frameUsesExtbg |= state.showsExtbg();
    if (state.isMode7() ? mode7InBetweenLines : state.isHiRes() && outputFormat.hiResOutputLevel != 0) {
        deferredFrame.frameUsesSubPlane = true;
        clearLine(frameLine8(line, Plane::subScreen));
    }
}

void captureLineStateDeferred16() {
    const u8 line = lowByte(scheduler.currentScanline);
    DeferredLineState& state = captureRegisters(line);
    state.colourMathSelect = io.colourMathSelect;
    state.addsSubScreen = io.colourMathControl & Cgwsel::addSubScreen;
    state.colourMathMode = currentColourMathMode(state);
    // A line on which CGWSEL lets colour math act nowhere is drawn as one without it.
    if (state.colourMathMode != ColourMathMode::none) {
        const LineRegion barred = colourMathBarred();
        if (barred.everywhere)
            state.colourMathMode = ColourMathMode::none;
        else
            recordLineRegion(mathBarredLines, line, barred);
    }
    deferredFrame.frameColourMathSelectOr |= io.colourMathSelect;
    deferred::updateLinePalette16(state);
}

} // namespace tavro
