// Which layers a line has, and in what order. Each comes as a line of colour indices with its window and mosaic, and
// is handed to a sink, back to front; the sink decides how it reaches the picture.
#pragma once

#include "video/scanline/background_line.h"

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
    [[nodiscard]] const IndexLine& visiblePixels() const { return window ? cutOutWindow() : pixels; }

private:
    [[nodiscard]] const IndexLine& cutOutWindow() const;
};

// The three ways in which a line is drawn. They disagree on some of the rarer layers.
enum class Road : u8 { indexed, plain16, colourMath };

// One pass over the layers: those of a screen, the ones among them that are windowed, and where they go.
struct Pass {
    u8 layers;
    u8 windowLayers;
    void (*sink)(const Layer&);
};

// Takes up `currentScanline`, before any pass.
void beginLineLayers(Road road);

void drawLayers(Pass pass);

} // namespace tavro::scanline
