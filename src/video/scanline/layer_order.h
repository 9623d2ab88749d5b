// Which layers a line has, and in what order. Each comes as a line of colour indices with its window and mosaic, and
// is handed to a sink, back to front; the sink decides how it reaches the picture.
#pragma once

#include "video/pixel_line.h"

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
    bool specialWalk = false; // hi-res or offset-per-tile

    // The pixels without those that the window hides. They last until the next call.
    [[nodiscard]] const IndexLine& visiblePixels() const;
};

class LayerSink {
public:
    virtual void draw(const Layer& layer) = 0;

protected:
    ~LayerSink() = default;
};

// The three ways in which a line is drawn. They disagree on some of the rarer layers.
enum class Road : u8 { indexed, plain16, colourMath };

// One pass over the layers.
struct Screen {
    u8 layers;
    u8 windowLayers;
};

// Takes up `currentScanline`, before any pass.
void beginLineLayers(Road road);

// BG modes 0 to 6.
void drawTiledLayers(Screen screen, LayerSink& sink);

// Mode 7.
void drawMode7Layers(Screen screen, LayerSink& sink);

} // namespace tavro::scanline
