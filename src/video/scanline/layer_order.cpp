/*
 * Gathers what a scanline's layers need and works out their pixels on demand. beginLineLayers must
 * run before any pass, as it resets the shared `current`: which layers are present, their setups
 * and walkedLayers. The passes then take their steps from orderOfMode and fetch pixels through
 * walkBackground or, in mode 7, mode7Pixels. Both mark walkedLayers, so later passes over the line
 * reuse the result.
 */
#include "video/scanline/layer_order.h"

#include "core/scheduler/scheduler.h"
#include "video/mode7.h"
#include "video/mosaic.h"
#include "video/video.h"

namespace tavro::scanline {
namespace layer_walk {
namespace {

// In 8 bits a window cancels mode 2's offsets, and mode 6 is hi-res as well as mode 5.
MapWalk chooseMapWalk(const BgLineSetup& setup, bool cutByWindow) {
    const bool indexed = current.road == Road::indexed;
    // Tested first, so large tiles take the plain walk even in modes 2, 5 and 6.
    if (setup.largeTiles)
        return MapWalk::plain;
    if (io.bgMode == 2 && !videoSwitches.offsetPerTileDisabled && !(indexed && cutByWindow))
        return MapWalk::offsetPerTile;
    return io.bgMode == 5 || (io.bgMode == 6 && indexed) ? MapWalk::hiRes : MapWalk::plain;
}

} // namespace

void walkBackground(unsigned bg, bool cutByWindow) {
    Background& background = current.backgrounds[bg];
    current.walkedLayers |= bgLayerBit(bg);
    background.walk = chooseMapWalk(background.setup, cutByWindow);
    background.line.draw(bg, background.setup, background.walk);
}

// A mosaic block of lines is flipped as the line it shows. The 16-bit roads flip the picture about another line.
const IndexLine& mode7Pixels() {
    if (!(current.walkedLayers & bg1)) {
        current.walkedLayers |= bg1;
        const bool indexed = current.road == Road::indexed;
        const unsigned sourceLine = mosaicSourceLine(scheduler.currentScanline, mosaicRepeatOf(bg1));
        unsigned line = mode7LineValue(sourceLine, io.mode7Settings);
        if (io.mode7Settings & M7sel::flipY && !indexed)
            --line;
        sampleMode7Line(startMode7Walk(io.mode7Matrix, io.mode7Settings, line + io.bgVScroll[0], io.bgHScroll[0]),
                        current.mode7Pixels.pixels());
    }
    return current.mode7Pixels;
}

const IndexLine& extbgPixels(LayerKind kind) {
    static IndexLine pixels;
    // One buffer serves both kinds and Layer only refers to it, so a sink must finish with it
    // before the next call.
    selectExtbgPixels(pixels.pixels(), mode7Pixels().pixels(), kind == LayerKind::extbgHigh);
    return pixels;
}

std::span<const Step> orderOfMode() {
    if (io.bgMode >= 2)
        return twoLayerOrder;
    if (io.bgMode == 1 && io.bg3Priority)
        return bg3InFrontOrder;
    // Steps for a background that the mode lacks are skipped through presentLayers.
    return fourLayerOrder;
}

} // namespace layer_walk

using layer_walk::current;

namespace {

// The backgrounds that each BG mode has: the first few.
constexpr auto backgroundsOfMode = [] {
    std::array<u8, bgDepthTable.size()> modes{};
    for (std::size_t mode = 0; mode < modes.size(); ++mode)
        for (unsigned bg = 0; bg < backgroundCount && bgDepthTable[mode][bg] != TileDepth::none; ++bg)
            modes[mode] |= bgLayerBit(bg);
    return modes;
}();

} // namespace

const IndexLine& Layer::windowedPixels(const IndexLine& pixels, const IndexLine& window) {
    // Overwritten by the next windowed layer, hence drawOnBothScreens does not queue these pixels
    // for later.
    static IndexLine visible;
    cutOutWindow(visible, pixels, window);
    return visible;
}

void beginLineLayers(Road road) {
    using LayerBit::obj;
    const LayerWindow objWindow = prepareObjWindow();
    const u8 shown = (io.mainScreenLayers | io.subScreenLayers) & ~videoSwitches.layerDisableMask;
    current.road = road;
    current.walkedLayers = 0;
    current.presentLayers = objWindow.hidesAll ? 0 : shown & obj;
    current.objWindowMask = objWindow.mask;
    current.sprites.loadLineObjPriorities(lowByte(scheduler.currentScanline));
    // Mode 7's walk does not consult presentLayers; this zero keeps absent sprites out of it.
    current.shownSpritePriorities = current.presentLayers & obj ? current.sprites.priorities() : 0;

    const u8 backgrounds = shown & backgroundsOfMode[io.bgMode];
    current.presentLayers |= backgrounds;
    // Clears the lowest set bit each turn: 0b101 sets up background 0, then 0b100 background 2.
    for (u8 left = backgrounds; left; left &= left - 1) {
        const unsigned bg = std::countr_zero(left);
        setupBgLine(current.backgrounds[bg].setup, bg, scheduler.currentScanline);
    }
}

// walkedLayers stays, so pixels are reused: plain16 and colourMath make them alike, indexed may
// not.
void changeLineRoad(Road road) { current.road = road; }

} // namespace tavro::scanline
