#include "video/scanline/line_renderer.h"

#include "video/layers.h"
#include "video/mode7.h"
#include "video/mosaic.h"
#include "video/scanline/layer_order.h"

namespace tavro::scanline {
namespace {

class IndexSink final : public LayerSink {
public:
    explicit IndexSink(u8* line) : line(line) {}

    void draw(const Layer& layer) override {
        if (layer.kind == LayerKind::extbgHigh)
            drawExtbgHigh(layer);
        else if (layer.mosaicRepeat == 1)
            overlayLine(std::assume_aligned<16>(line), layer.visiblePixels().pixels());
        else
            copyMosaicLine8(line, layer.pixels.pixels(), layer.mosaicRepeat, layer.window);
    }

private:
    [[gnu::noinline]] void drawExtbgHigh(const Layer& layer) {
        if (layer.mosaicRepeat == 1)
            return overlayExtbgHighPixels(line, layer.visiblePixels().pixels());
        IndexLine mosaicTempLine;
        overlayExtbgHighPixels(mosaicTempLine.pixels(), layer.pixels.pixels());
        copyMosaicLine8(line, mosaicTempLine.pixels(), layer.mosaicRepeat, layer.window);
    }

    u8* line;
};

} // namespace

void uncoverSubScreenSprites() {
    if (io.subScreenLayers & ~io.mainScreenLayers & LayerBit::obj)
        io.mainScreenLayers &= ~io.subScreenLayers;
}

void renderLine8(u8* line) {
    clearLine(line);
    if (io.forcedBlank)
        return;

    IndexSink sink(line);
    if (io.bgMode == 7) {
        beginLineLayers(Road::indexed);
        return drawMode7Layers({static_cast<u8>(io.mainScreenLayers | io.subScreenLayers), io.mainWindowLayers}, sink);
    }
    uncoverSubScreenSprites();
    beginLineLayers(Road::indexed);
    if (io.colourMathControl & Cgwsel::addSubScreen)
        drawTiledLayers({static_cast<u8>(io.subScreenLayers & ~io.mainScreenLayers), io.subWindowLayers}, sink);
    drawTiledLayers({io.mainScreenLayers, io.mainWindowLayers}, sink);
}

} // namespace tavro::scanline
