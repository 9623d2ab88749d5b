// Which layers a line has, and in what order. Each comes as a line of colour indices with its window and mosaic, and
// is handed to a sink, back to front; the sink decides how it reaches the picture. The walk is a template, so that
// each renderer's sinks are compiled into it: a line hands over several layers to each of two passes.
#pragma once

#include "core/io/io_state.h"
#include "video/mode7.h"
#include "video/mosaic.h"
#include "video/scanline/background_line.h"
#include "video/sprite_line.h"
#include "video/video.h"
#include "video/windows.h"

#include <span>

namespace tavro::scanline {

enum class LayerKind : u8 {
    tilesLow,
    tilesHigh,
    sprites,
    mode7,
    extbgLow,     // EXTBG's low-priority pixels, behind all sprites: BG2 is shown
    extbgLowLate, // the same in BG1's place: BG2 is not
    extbgHigh,    // these pixels still have their priority bit
};

struct Layer {
    const IndexLine& pixels;
    const IndexLine* window;
    LayerKind kind;
    u8 bit; // LayerBit; BG1's for all of mode 7
    u8 mosaicRepeat = 1;
    MapWalk walk = MapWalk::plain;

    // The pixels without those that the window hides. They last until the next call.
    [[nodiscard]] const IndexLine& visiblePixels() const { return window ? windowedPixels(pixels, *window) : pixels; }

private:
    // Apart from the layer, which can then stay in registers.
    [[nodiscard]] static const IndexLine& windowedPixels(const IndexLine& pixels, const IndexLine& window);
};

// The three ways in which a line is drawn. They disagree on some of the rarer layers.
enum class Road : u8 { indexed, plain16, colourMath };

// One pass over the layers: those of a screen, and the ones among them that are windowed.
struct Pass {
    u8 layers;
    u8 windowLayers;
};

// Takes up `currentScanline`, before any pass.
void beginLineLayers(Road road);

// The same line's layers, by another road from here on.
void changeLineRoad(Road road);

// Hands the layers of the pass to `sink(const Layer&)`, back to front.
template <class Sink>
void drawLayers(Pass pass, Sink sink);

// ---- The walk ----

namespace layer_walk {

struct Step {
    u8 bit;
    u8 priority;
};

using namespace LayerBit;
inline constexpr Step fourLayerOrder[] = {{bg4, 0}, {bg3, 0}, {obj, 0}, {bg4, 1}, {bg3, 1}, {obj, 1},
                                          {bg2, 0}, {bg1, 0}, {obj, 2}, {bg2, 1}, {bg1, 1}, {obj, 3}};
inline constexpr Step bg3InFrontOrder[] = {{bg3, 0}, {obj, 0}, {obj, 1}, {bg2, 0}, {bg1, 0},
                                           {obj, 2}, {bg2, 1}, {bg1, 1}, {obj, 3}, {bg3, 1}};
inline constexpr Step twoLayerOrder[] = {{bg2, 0}, {obj, 0}, {bg1, 0}, {obj, 1},
                                         {bg2, 1}, {obj, 2}, {bg1, 1}, {obj, 3}};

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

inline CurrentLine current;

[[nodiscard]] inline u8 mosaicRepeatOf(u8 bit) { return tavro::mosaicRepeatOf(bit, io.mosaicEnable, io.mosaicSize); }

// Draws the background's line, once a line, the first time that a pass asks for one of its layers.
void walkBackground(unsigned bg, bool cutByWindow);

// The plane's pixels, sampled once a line, and EXTBG's share of them, which lasts until the next call.
[[nodiscard]] const IndexLine& mode7Pixels();
[[nodiscard]] const IndexLine& extbgPixels(LayerKind kind);

[[nodiscard]] std::span<const Step> orderOfMode();

// Most lines lack most priorities, so the test comes first.
template <class Sink>
[[gnu::always_inline]] inline void drawSprites(unsigned priority, Pass pass, Sink sink) {
    if (pass.layers & obj && current.shownSpritePriorities >> priority & 1)
        sink(Layer{current.sprites.layer(priority), pass.windowLayers & obj ? current.objWindowMask : nullptr,
                   LayerKind::sprites, obj});
}

template <class Sink>
void drawBackground(Step step, Pass pass, Sink sink) {
    const unsigned bg = std::countr_zero(step.bit);
    Background& background = current.backgrounds[bg];
    const bool walked = current.walkedLayers & step.bit;
    if (walked && !background.line.hasPixels(step.priority))
        return;
    const LayerWindow window = pass.windowLayers & step.bit ? prepareBgWindow(bg) : LayerWindow{};
    if (window.hidesAll)
        return;

    const u8 mosaicRepeat = mosaicRepeatOf(step.bit);
    if (!walked)
        walkBackground(bg, window.mask && mosaicRepeat == 1);
    if (background.line.hasPixels(step.priority))
        sink(Layer{background.line.layer(step.priority), window.mask,
                   step.priority ? LayerKind::tilesHigh : LayerKind::tilesLow, step.bit, mosaicRepeat,
                   background.walk});
}

template <class Sink>
void drawTiledLayers(Pass pass, Sink sink) {
    const u8 layers = pass.layers & current.presentLayers;
    if (!layers)
        return;
    for (const Step step : orderOfMode()) {
        if (!(layers & step.bit))
            continue;
        if (step.bit == obj)
            drawSprites(step.priority, pass, sink);
        else
            drawBackground(step, pass, sink);
    }
}

// Every mode 7 layer has BG1's window, and only while that is on for the main screen alone. False if it hides all.
template <class Sink>
[[gnu::always_inline]] inline bool drawPlane(LayerKind kind, Sink sink, u8 windowBit = bg1) {
    const bool windowed = io.mainWindowLayers & ~io.subWindowLayers & windowBit;
    const LayerWindow window = windowed ? prepareBgWindow(0) : LayerWindow{};
    if (window.hidesAll)
        return false;
    sink(Layer{kind == LayerKind::mode7 ? mode7Pixels() : extbgPixels(kind), window.mask, kind, bg1,
               mosaicRepeatOf(bg1)});
    return true;
}

// With EXTBG the plane's pixels go where extbgLowPlace says. The roads differ in which hot key and which window bit
// they heed for these.
template <class Sink>
void drawMode7Layers(Pass pass, Sink sink) {
    const bool indexed = current.road == Road::indexed;
    const bool extbg = io.screenSettings & Setini::extbg;
    // The hot keys do not reach the plane on a line with colour math.
    const u8 enabled = current.road == Road::colourMath ? 0xFF : ~videoSwitches.layerDisableMask;
    const bool bg1Shown = pass.layers & bg1 && enabled & (indexed ? bg2 : bg1);
    const ExtbgLowPlace lowPlace =
        extbg ? extbgLowPlace(bg1Shown, pass.layers & enabled & bg2) : ExtbgLowPlace::nowhere;

    bool extbgLowDrawn = lowPlace == ExtbgLowPlace::bg2Low && drawPlane(LayerKind::extbgLow, sink);
    drawSprites(0, pass, sink);
    if (!extbg && pass.layers & enabled & bg1)
        drawPlane(LayerKind::mode7, sink);
    drawSprites(1, pass, sink);
    // Where BG2's window hides them all, BG1's may not.
    if (extbg && !extbgLowDrawn && bg1Shown)
        extbgLowDrawn = drawPlane(LayerKind::extbgLowLate, sink, current.road == Road::plain16 ? bg2 : bg1);
    if (extbgLowDrawn && (indexed || enabled & bg1))
        drawPlane(LayerKind::extbgHigh, sink);
    drawSprites(2, pass, sink);
    drawSprites(3, pass, sink);
}

} // namespace layer_walk

template <class Sink>
void drawLayers(Pass pass, Sink sink) {
    // A pass often has nothing to draw: the sub screen's layers are mostly on the main screen too.
    if (!pass.layers)
        return;
    io.bgMode == 7 ? layer_walk::drawMode7Layers(pass, sink) : layer_walk::drawTiledLayers(pass, sink);
}

} // namespace tavro::scanline
