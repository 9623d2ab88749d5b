#include "video/scanline/line_renderer.h"

#include "video/blanked_lines.h"
#include "video/layers.h"
#include "video/mode7.h"
#include "video/mosaic.h"
#include "video/scanline/layer_order.h"

namespace tavro::scanline {
namespace {

u8* lineOutputPointer = nullptr;

[[gnu::noinline]] void drawExtbgHigh(const Layer& layer) {
    if (layer.mosaicRepeat == 1)
        return overlayExtbgHighPixels(lineOutputPointer, layer.visiblePixels().pixels());
    IndexLine mosaicTempLine;
    overlayExtbgHighPixels(mosaicTempLine.pixels(), layer.pixels.pixels());
    copyMosaicLine8(lineOutputPointer, mosaicTempLine.pixels(), layer.mosaicRepeat, layer.window);
}

void drawIndices(const Layer& layer) {
    if (layer.kind == LayerKind::extbgHigh)
        drawExtbgHigh(layer);
    else if (layer.mosaicRepeat == 1)
        overlayLine(std::assume_aligned<16>(lineOutputPointer), layer.visiblePixels().pixels());
    else
        copyMosaicLine8(lineOutputPointer, layer.pixels.pixels(), layer.mosaicRepeat, layer.window);
}

} // namespace

void uncoverSubScreenSprites() {
    if (io.subScreenLayers & ~io.mainScreenLayers & LayerBit::obj)
        io.mainScreenLayers &= ~io.subScreenLayers;
}

void renderLine8(u8* line) {
    // The fix stays in TM, so a dark line makes it as it did when it was drawn.
    if (!io.forcedBlank && io.bgMode != 7)
        uncoverSubScreenSprites();
    // Written at the frame's end, in the entry that the frame's palette shows as black.
    if (lineIsBlanked(io.forcedBlank, io.screenBrightness))
        return clearLine(line);

    clearLine(line);
    lineOutputPointer = line;
    beginLineLayers(Road::indexed);

    // Mode 7 takes the layers of both screens in one pass.
    const u8 subScreenOnly = io.subScreenLayers & ~io.mainScreenLayers;
    const u8 layers = io.mainScreenLayers | (io.bgMode == 7 ? subScreenOnly : 0);
    if (io.bgMode != 7 && io.colourMathControl & Cgwsel::addSubScreen)
        drawLayers({subScreenOnly, io.subWindowLayers}, [](const Layer& layer) { drawIndices(layer); });
    drawLayers({layers, io.mainWindowLayers}, [](const Layer& layer) { drawIndices(layer); });
}

} // namespace tavro::scanline
