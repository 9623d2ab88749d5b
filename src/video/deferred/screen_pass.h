// A frame is drawn in two passes, the sub screen and then the main screen. A pass decides which layers it draws on
// each line, and into which planes.
//
// In 8 bits both go into the main plane, so the sub screen shows where the main screen is transparent. A 16-bit line
// shows its sub screen's layers only as what its colour math adds or subtracts; without such colour math it shows its
// main screen alone. A 16-bit line with a layer on both screens is drawn wholly in the main pass, so that this layer
// is walked only once.
#pragma once

#include "video/deferred/line_state.h"
#include "video/deferred/pixel_sink.h"

namespace tavro::deferred {

enum class Screen : u8 { sub, main };

class ScreenPass {
public:
    ScreenPass(Screen which, bool sixteenBitFrame, unsigned frameLines, unsigned field);

    const Screen screen;
    const bool sixteenBit; // such a frame has no windows, mosaic, offset-per-tile, hi-res or EXTBG
    const unsigned lineCount;
    const unsigned interlaceFieldOffset; // 0 or 1

    [[nodiscard]] bool draws(unsigned line, u8 layerBit) const { return lineLayers[line] & layerBit; }
    [[nodiscard]] bool drawsAnywhere(u8 layerBit) const { return frameDesignationMask & layerBit; }

    // For a line on which the pass draws the layer.
    [[nodiscard]] LineTarget target(unsigned line, u8 layerBit) const {
        return sixteenBit ? colourMathTarget(line, layerBit) : LineTarget{frameLine8(line)};
    }

private:
    [[nodiscard]] u8 layersOf(const DeferredLineState& state) const;
    [[nodiscard]] LineTarget colourMathTarget(unsigned line, u8 layerBit) const;

    std::array<u8, deferredLineCount> lineLayers{};
    u8 frameDesignationMask = 0;
};

} // namespace tavro::deferred
