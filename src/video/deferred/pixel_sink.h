// Where a layer's pixels go. A 16-bit frame has three planes of the same layout: the main screen, the sub screen, and
// a mask that says which pixels take part in colour math. A sink writes a group of pixels into as many as it must.
#pragma once

#include "video/frame_buffer.h"
#include "video/pixel_line.h"

#include <memory>

namespace tavro::deferred {

enum class Planes : u8 { one, mainAndMask, mainSubAndMask };

struct LineTarget {
    u8* line; // pixel 0; in the main plane if several planes are written
    Planes planes = Planes::one;
    bool colourMath = false; // what the mask is to say of the layer
};

// A palette's first colour, which is a multiple of 4, in every lane. A load is quicker than a broadcast.
[[nodiscard]] inline ByteVector colourBaseVector(std::size_t colourBase) {
    constexpr std::size_t bytesPerColour = sizeof(ByteVector) / 4;
    alignas(16) static constexpr auto paletteOffsetTable = [] {
        std::array<u8, 256 * bytesPerColour> table{};
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = static_cast<u8>(i / sizeof(ByteVector) * 4);
        return table;
    }();
    return loadBytes(std::assume_aligned<16>(&paletteOffsetTable[colourBase * bytesPerColour]));
}

// ---- The ways in which a vector's pixels can lie in a plane ----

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
[[gnu::always_inline]] inline decltype(auto) withSink(const LineTarget& target, Use use) {
    const ByteVector mask = target.colourMath ? ~ByteVector{} : ByteVector{};
    switch (target.planes) {
    case Planes::one: return use(PixelSink<Planes::one>{mask});
    case Planes::mainAndMask: return use(PixelSink<Planes::mainAndMask>{mask});
    default: return use(PixelSink<Planes::mainSubAndMask>{mask});
    }
}

} // namespace tavro::deferred
