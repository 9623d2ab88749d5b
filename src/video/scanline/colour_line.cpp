#include "video/scanline/colour_line.h"

#include <algorithm>

namespace tavro::scanline {
namespace {

inline WordVector lookUp(const HostPalette& palette, const u8* indices) {
    WordVector colours{palette[indices[0]]};
#pragma GCC unroll 7
    for (unsigned lane = 1; lane < wordLanes; ++lane)
        colours[lane] = palette[indices[lane]];
    return colours;
}

// Calls paint(x) for each vector of colours in a line.
template <class Paint>
inline void forEachColourVector(Paint paint) {
#pragma GCC unroll 8
    for (std::size_t x = 0; x < lineWidth; x += wordLanes)
        paint(x);
}

} // namespace

void ColourLine::begin(u16* newColours, u16* newDrawnMarks) {
    colours = newColours;
    drawn = newDrawnMarks;
    waiting = false;
    if (drawn)
        std::fill_n(drawn, lineWidth, 0);
}

void ColourLine::add(const IndexLine& layer, const Ink& ink) {
    const bool blends = ink.blend != Blend::none;
    if (ink.palette != waitingPalette || (blends && waitingBlend != Blend::none && ink.blend != waitingBlend))
        flush();

    u8* const stack = indices.pixels();
    u8* const marks = blended.pixels();
    const u8* const pixels = layer.pixels();
    if (!waiting) {
        waiting = true;
        waitingPalette = ink.palette;
        waitingBlend = Blend::none;
        if (!blends) {
            std::memcpy(stack, pixels, lineWidth);
            return;
        }
        indices.clear();
    }
    if (blends && waitingBlend == Blend::none) {
        waitingBlend = ink.blend;
        blended.clear();
    }
    if (waitingBlend == Blend::none)
        return overlayLine(stack, pixels);

    // Each opaque pixel brings its own mark with it.
    const auto overlayMarked = [=](auto markOf) {
        forEachVector([=](unsigned x) {
            const ByteVector index = loadBytes(pixels + x);
            const ByteVector transparent = isZero(index);
            storeLe(stack + x, (loadBytes(stack + x) & transparent) | index);
            storeLe(marks + x, (loadBytes(marks + x) & transparent) | markOf(index));
        });
    };
    if (!blends)
        overlayMarked([](ByteVector) { return ByteVector{}; });
    else if (ink.firstBlended == 1)
        overlayMarked([](ByteVector index) { return index; });
    else
        overlayMarked(
            [first = ink.firstBlended](ByteVector index) { return reinterpret_cast<ByteVector>(index >= first); });
}

template <Blend rule, bool marksDrawn>
void ColourLine::paint() {
    forEachColourVector([this, line = colours, &palette = *waitingPalette](std::size_t x) {
        const u64 eight = load64(indices.pixels() + x);
        if (eight == 0)
            return;
        WordVector painted = lookUp(palette, indices.pixels() + x);
        if constexpr (rule != Blend::none) {
            if (const u64 marks = load64(blended.pixels() + x))
                painted = selectLanes(isZero(widen(marks)), painted, blendWithSubScreen<rule>(painted, x));
        }
        const WordVector transparent = isZero(widen(eight));
        storeLe(line + x, selectLanes(transparent, loadLe<WordVector>(line + x), painted));
        if constexpr (marksDrawn)
            storeLe(drawn + x, loadLe<WordVector>(drawn + x) | ~transparent);
    });
}

u16* ColourLine::flush() {
    if (waiting)
        withBlend(waitingBlend, [this]<Blend rule> { drawn ? paint<rule, true>() : paint<rule, false>(); });
    waiting = false;
    return colours;
}

void fillColourLine(u16* line, u16 colour, Blend rule) {
    const WordVector colours = WordVector{} + colour;
    withBlend(rule, [=]<Blend chosen> {
        forEachColourVector([=](std::size_t x) { storeLe(line + x, blendWithSubScreen<chosen>(colours, x)); });
    });
}

} // namespace tavro::scanline
