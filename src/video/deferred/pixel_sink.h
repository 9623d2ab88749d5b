// Where a layer's pixels go. A 16-bit frame has three planes of the same layout: the main screen, the sub screen, and
// a mask that says which pixels take part in colour math. A sink writes a group of pixels into as many as it must.
#pragma once

#include "video/frame_buffer.h"
#include "video/pixel_line.h"

namespace tavro::deferred {

enum class Planes : u8 { one, mainAndMask, mainSubAndMask };

struct LineTarget {
    u8* line; // pixel 0; in the main plane if several planes are written
    Planes planes = Planes::one;
    bool colourMath = false; // what the mask is to say of the layer
};

// ---- The ways in which a vector's pixels can lie in a plane ----

using RowPairVector [[gnu::vector_size(16)]] = u64;

[[nodiscard]] inline ByteVector joinRows(u64 upper, u64 lower) {
    return reinterpret_cast<ByteVector>(RowPairVector{upper, lower});
}

struct SixteenPixels {
    static ByteVector load(const u8* at) { return loadBytes(at); }
    static void store(u8* at, ByteVector pixels) { storeLe(at, pixels); }
};

struct OneTileRow {
    static ByteVector load(const u8* at) { return joinRows(load64(at), 0); }
    static void store(u8* at, ByteVector pixels) { store64(at, reinterpret_cast<RowPairVector>(pixels)[0]); }
};

struct TwoTileRows {
    static ByteVector load(const u8* at) { return joinRows(load64(at), load64(at + framePitch)); }
    static void store(u8* at, ByteVector pixels) {
        store64(at, reinterpret_cast<RowPairVector>(pixels)[0]);
        store64(at + framePitch, reinterpret_cast<RowPairVector>(pixels)[1]);
    }
};

template <Planes planes>
struct PixelSink {
    static constexpr int subScreenPlaneOffset = static_cast<int>(Plane::subScreen) * framePlaneSize;
    static constexpr int colourMathMaskPlaneOffset = static_cast<int>(Plane::colourMathMask) * framePlaneSize;

    ByteVector mask;

    template <class Shape>
    [[gnu::always_inline]] void copy(u8* at, ByteVector colours) const {
        Shape::store(at, colours);
        if constexpr (planes != Planes::one)
            Shape::store(at + colourMathMaskPlaneOffset, mask);
        if constexpr (planes == Planes::mainSubAndMask)
            Shape::store(at + subScreenPlaneOffset, colours);
    }

    // Leaves every plane as it is under the transparent pixels.
    template <class Shape>
    [[gnu::always_inline]] void overlay(u8* at, ByteVector colours, ByteVector transparent) const {
        const auto merge = [transparent](u8* place, ByteVector bytes) {
            Shape::store(place, selectLanes(transparent, Shape::load(place), bytes));
        };
        merge(at, colours);
        if constexpr (planes != Planes::one)
            merge(at + colourMathMaskPlaneOffset, mask);
        if constexpr (planes == Planes::mainSubAndMask)
            merge(at + subScreenPlaneOffset, colours);
    }
};

// Calls use(sink) with the sink that a target asks for.
template <class Use>
decltype(auto) withSink(const LineTarget& target, Use use) {
    const ByteVector mask = target.colourMath ? ~ByteVector{} : ByteVector{};
    switch (target.planes) {
    case Planes::one: return use(PixelSink<Planes::one>{mask});
    case Planes::mainAndMask: return use(PixelSink<Planes::mainAndMask>{mask});
    default: return use(PixelSink<Planes::mainSubAndMask>{mask});
    }
}

// Draws the opaque pixels of a whole line. Colours below `firstMathColour` never take part in colour math.
inline void overlayLayer(const LineTarget& target, const u8* layer, u8 firstMathColour = 0) {
    if (target.planes == Planes::one)
        return overlayLine(target.line, layer);
    withSink(target, [=, line = target.line]<class Sink>(Sink sink) {
        forEachVector([=](unsigned x) {
            const ByteVector pixels = loadBytes(layer + x);
            const Sink graded{sink.mask & reinterpret_cast<ByteVector>(pixels >= firstMathColour)};
            graded.template overlay<SixteenPixels>(line + x, pixels, isZero(pixels));
        });
    });
}

} // namespace tavro::deferred
