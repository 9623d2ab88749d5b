#include "video/scanline/layer_order.h"

#include "core/scheduler/scheduler.h"
#include "video/mode7.h"
#include "video/mosaic.h"
#include "video/sprite_line.h"
#include "video/video.h"
#include "video/windows.h"

namespace tavro::scanline {
namespace {

struct Step {
    u8 bit;
    u8 priority;
};

using namespace LayerBit;
constexpr Step fourLayerOrder[] = {{bg4, 0}, {bg3, 0}, {obj, 0}, {bg4, 1}, {bg3, 1}, {obj, 1},
                                   {bg2, 0}, {bg1, 0}, {obj, 2}, {bg2, 1}, {bg1, 1}, {obj, 3}};
constexpr Step bg3InFrontOrder[] = {{bg3, 0}, {obj, 0}, {obj, 1}, {bg2, 0}, {bg1, 0},
                                    {obj, 2}, {bg2, 1}, {bg1, 1}, {obj, 3}, {bg3, 1}};
constexpr Step twoLayerOrder[] = {{bg2, 0}, {obj, 0}, {bg1, 0}, {obj, 1}, {bg2, 1}, {obj, 2}, {bg1, 1}, {obj, 3}};

struct Background {
    BgLine line;
    BgLineSetup setup{};
    MapWalk walk = MapWalk::plain;
};

// The line being drawn. A layer's pixels are worked out when a pass first needs them.
struct CurrentLine {
    Road road = Road::indexed;
    u8 presentLayers = 0; // those that the mode has, and that are neither switched off nor wholly hidden sprites
    u8 walkedLayers = 0;
    u8 shownSpritePriorities = 0; // bit p: the line has sprites of priority p, and they are present
    PerBackground<Background> backgrounds;
    SpriteLine sprites;
    const IndexLine* objWindowMask = nullptr;
    IndexLine mode7Pixels;
};

CurrentLine current;

u8 mosaicRepeatOf(u8 bit) { return tavro::mosaicRepeatOf(bit, io.mosaicEnable, io.mosaicSize); }

[[gnu::noinline]] void drawSpriteLayer(unsigned priority, Pass pass) {
    pass.sink({current.sprites.layer(priority), pass.windowLayers & obj ? current.objWindowMask : nullptr,
               LayerKind::sprites, obj});
}

// Most lines lack most priorities, so the test stays in the caller.
[[gnu::always_inline]] inline void drawSprites(unsigned priority, Pass pass) {
    if (pass.layers & obj && current.shownSpritePriorities >> priority & 1)
        drawSpriteLayer(priority, pass);
}

// In 8 bits a window cancels mode 2's offsets, and mode 6 is hi-res as well as mode 5.
MapWalk chooseMapWalk(const BgLineSetup& setup, bool cutByWindow) {
    const bool indexed = current.road == Road::indexed;
    if (setup.largeTiles)
        return MapWalk::plain;
    if (io.bgMode == 2 && !videoSwitches.offsetPerTileDisabled && !(indexed && cutByWindow))
        return MapWalk::offsetPerTile;
    return io.bgMode == 5 || (io.bgMode == 6 && indexed) ? MapWalk::hiRes : MapWalk::plain;
}

void drawBackground(Step step, Pass pass) {
    const unsigned bg = std::countr_zero(step.bit);
    Background& background = current.backgrounds[bg];
    const bool walked = current.walkedLayers & step.bit;
    if (walked && !background.line.hasPixels(step.priority))
        return;
    const LayerWindow window = pass.windowLayers & step.bit ? prepareBgWindow(bg) : LayerWindow{};
    if (window.hidesAll)
        return;

    const u8 mosaicRepeat = mosaicRepeatOf(step.bit);
    if (!walked) {
        current.walkedLayers |= step.bit;
        background.walk = chooseMapWalk(background.setup, window.mask && mosaicRepeat == 1);
        background.line.draw(bg, background.setup, background.walk);
    }
    if (background.line.hasPixels(step.priority))
        pass.sink({background.line.layer(step.priority), window.mask,
                   step.priority ? LayerKind::tilesHigh : LayerKind::tilesLow, step.bit, mosaicRepeat,
                   background.walk});
}

std::span<const Step> orderOfMode() {
    if (io.bgMode >= 2)
        return twoLayerOrder;
    if (io.bgMode == 1 && io.bg3Priority)
        return bg3InFrontOrder;
    return fourLayerOrder;
}

void drawTiledLayers(Pass pass) {
    const u8 layers = pass.layers & current.presentLayers;
    if (!layers)
        return;
    for (const Step step : orderOfMode()) {
        if (!(layers & step.bit))
            continue;
        if (step.bit == obj)
            drawSprites(step.priority, pass);
        else
            drawBackground(step, pass);
    }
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

// Every mode 7 layer has BG1's window, and only while that is on for the main screen alone. False if it hides all.
bool drawPlane(LayerKind kind, Pass pass, u8 windowBit = bg1) {
    const bool windowed = io.mainWindowLayers & ~io.subWindowLayers & windowBit;
    const LayerWindow window = windowed ? prepareBgWindow(0) : LayerWindow{};
    if (window.hidesAll)
        return false;

    static IndexLine extbgPixels;
    const IndexLine& raw = mode7Pixels();
    if (kind != LayerKind::mode7)
        selectExtbgPixels(extbgPixels.pixels(), raw.pixels(), kind == LayerKind::extbgHigh);
    pass.sink({kind == LayerKind::mode7 ? raw : extbgPixels, window.mask, kind, bg1, mosaicRepeatOf(bg1)});
    return true;
}

// With EXTBG the plane's low-priority pixels take BG2's place if that is shown, and else BG1's; the high-priority
// ones follow only if they did. The roads differ in which hot key and which window bit they heed for these.
void drawMode7Layers(Pass pass) {
    const bool indexed = current.road == Road::indexed;
    const bool extbg = io.screenSettings & Setini::extbg;
    // The hot keys do not reach the plane on a line with colour math.
    const u8 enabled = current.road == Road::colourMath ? 0xFF : ~videoSwitches.layerDisableMask;

    bool extbgLowDrawn = extbg && pass.layers & enabled & bg2 && drawPlane(LayerKind::extbgLow, pass);
    drawSprites(0, pass);
    if (!extbg && pass.layers & enabled & bg1)
        drawPlane(LayerKind::mode7, pass);
    drawSprites(1, pass);
    if (extbg && !extbgLowDrawn && pass.layers & bg1 && enabled & (indexed ? bg2 : bg1))
        extbgLowDrawn = drawPlane(LayerKind::extbgLowLate, pass, current.road == Road::plain16 ? bg2 : bg1);
    if (extbgLowDrawn && (indexed || enabled & bg1))
        drawPlane(LayerKind::extbgHigh, pass);
    drawSprites(2, pass);
    drawSprites(3, pass);
}

} // namespace

const IndexLine& Layer::cutOutWindow() const {
    static IndexLine visible;
    tavro::cutOutWindow(visible, pixels, *window);
    return visible;
}

void beginLineLayers(Road road) {
    const LayerWindow objWindow = prepareObjWindow();
    const u8 shown = (io.mainScreenLayers | io.subScreenLayers) & ~videoSwitches.layerDisableMask;
    current.road = road;
    current.walkedLayers = 0;
    current.presentLayers = objWindow.hidesAll ? 0 : shown & obj;
    current.objWindowMask = objWindow.mask;
    current.sprites.loadLineObjPriorities(lowByte(scheduler.currentScanline));
    current.shownSpritePriorities = current.presentLayers & obj ? current.sprites.priorities() : 0;

    for (unsigned bg = 0; bg < backgroundCount && bgDepthTable[io.bgMode][bg] != TileDepth::none; ++bg) {
        if (shown & bgLayerBit(bg)) {
            current.presentLayers |= bgLayerBit(bg);
            setupBgLine(current.backgrounds[bg].setup, bg, scheduler.currentScanline);
        }
    }
}

void drawLayers(Pass pass) {
    // A pass often has nothing to draw: the sub screen's layers are mostly on the main screen too.
    if (!pass.layers)
        return;
    io.bgMode == 7 ? drawMode7Layers(pass) : drawTiledLayers(pass);
}

} // namespace tavro::scanline
