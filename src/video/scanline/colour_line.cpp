#include "video/scanline/colour_line.h"

namespace tavro::scanline {
namespace {

inline WordVector lookUp(const HostPalette& palette, const u8* indices) {
    WordVector colours{palette[indices[0]]};
#pragma GCC unroll 7
    for (unsigned lane = 1; lane < coloursPerVector; ++lane)
        colours[lane] = palette[indices[lane]];
    return colours;
}

// Calls paint(x) for each vector of colours in a line.
template <class Paint>
inline void forEachColourVector(Paint paint) {
#pragma GCC unroll 8
    for (std::size_t x = 0; x < lineWidth; x += coloursPerVector)
        paint(x);
}

} // namespace

void ColourLine::add(const IndexLine& layer, const Ink& ink) {
    const bool blends = ink.blend != Blend::none;
    if (ink.palette != waitingPalette || (blends && waitingBlend != Blend::none && ink.blend != waitingBlend))
        flush();

    if (waiting) {
        overlayLine(indices.pixels(), layer.pixels());
    } else {
        std::memcpy(indices.pixels(), layer.pixels(), lineWidth);
        waitingPalette = ink.palette;
        waitingBlend = Blend::none;
        waiting = true;
    }

    u8* const marks = blended.pixels();
    const u8* const pixels = layer.pixels();
    if (blends) {
        if (waitingBlend == Blend::none)
            blended.clear();
        waitingBlend = ink.blend;
        forEachVector([=, first = ink.firstBlended](unsigned x) {
            const ByteVector index = loadBytes(pixels + x);
            storeLe(marks + x, (loadBytes(marks + x) & isZero(index)) | reinterpret_cast<ByteVector>(index >= first));
        });
    } else if (waitingBlend != Blend::none) {
        forEachVector([=](unsigned x) { storeLe(marks + x, loadBytes(marks + x) & isZero(loadBytes(pixels + x))); });
    }
}

template <Blend rule>
void ColourLine::paint() {
    forEachColourVector([this, line = colours, &palette = *waitingPalette](std::size_t x) {
        const u64 eight = load64(indices.pixels() + x);
        if (eight == 0)
            return;
        WordVector painted = lookUp(palette, indices.pixels() + x);
        if constexpr (rule != Blend::none) {
            if (const u64 marks = load64(blended.pixels() + x))
                painted =
                    selectLanes(widen(marks), blend<rule>(painted, loadLe<WordVector>(&subScreenLine[x])), painted);
        }
        storeLe(line + x, selectLanes(isZero(widen(eight)), loadLe<WordVector>(line + x), painted));
    });
}

u16* ColourLine::flush() {
    if (waiting)
        withBlend(waitingBlend, [this]<Blend rule> { paint<rule>(); });
    waiting = false;
    return colours;
}

void fillColourLine(u16* line, u16 colour, Blend rule) {
    const WordVector colours = WordVector{} + colour;
    withBlend(rule, [=]<Blend chosen> {
        forEachColourVector(
            [=](std::size_t x) { storeLe(line + x, blend<chosen>(colours, loadLe<WordVector>(&subScreenLine[x]))); });
    });
}

} // namespace tavro::scanline
