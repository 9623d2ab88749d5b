// Turns the three planes of a 16-bit frame into colours. Colour math works on halved colours, whose sum cannot carry
// from one component into the next; `colourAddTable` doubles such a sum again and saturates it.
#include "video/deferred/deferred.h"
#include "video/deferred/palette_ring.h"

#include "video/frame_buffer.h"
#include "video/output_format.h"
#include "video/palette.h"

namespace tavro {
namespace {

using deferred::PaletteRingSlot;

// Messages, the frame rate and the clock are drawn on these lines, with two of the sprites' transparent colours.
constexpr unsigned firstOverlayLine = 200;
constexpr unsigned lastOverlayLine = 219;

u16 halve(u16 colour, u16 halfMask) { return (colour & halfMask) >> 1; }

template <class PixelAt>
void storePixels(u8* destination, PixelAt pixelAt) {
#pragma GCC unroll 16
    for (std::size_t x = 0; x < lineWidth; ++x)
        store16(destination + 2 * x, pixelAt(x));
}

// This mode always adds, whatever CGADSUB says.
u16 blendBackdrop(u16 backdrop, u16 fixedColour) {
    if (backdrop == 0 || fixedColour == 0)
        return backdrop | fixedColour;
    const u16 halfMask = outputFormat.card().cardHalfMask;
    return colourAddTable[halve(backdrop, halfMask) + halve(fixedColour, halfMask)];
}

void composeColourMath(unsigned line, const PaletteRingSlot& colours, u8* destination) {
    const DeferredLineState& state = deferredLines[line];
    const u16 halfMask = outputFormat.card().cardHalfMask;
    const bool subtract = state.colourMathSelect & Cgadsub::subtract;

    // a - b is the complement of (the complement of a) + b.
    const u16 complement = subtract ? outputFormat.card().cardHalfComplement : 0;
    PaletteRingSlot mainHalves, subHalves;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        subHalves[i] = halve(colours[i], halfMask);
        mainHalves[i] = subHalves[i] ^ complement;
    }
    subHalves[0] = halve(state.fixedColour16, halfMask); // the sub screen's backdrop

    const u8* const main = frameLine8(line);
    const u8* const sub = frameLine8(line, Plane::subScreen);
    const u8* const mask = frameLine8(line, Plane::colourMathMask);
    const auto sum = [&](std::size_t x) -> u16 { return mainHalves[main[x]] + subHalves[sub[x]]; };
    const auto difference = [&](std::size_t x) -> u16 { return ~colourAddTable[sum(x)]; };
    const auto compose = [&](auto blend) {
        if (state.colourMathMode == ColourMathMode::wholeLine)
            storePixels(destination, blend);
        else
            storePixels(destination, [&](std::size_t x) -> u16 { return mask[x] ? blend(x) : colours[main[x]]; });
    };

    const bool half = state.colourMathSelect & Cgadsub::half;
    if (subtract && half)
        compose([&](std::size_t x) { return halve(difference(x), halfMask); });
    else if (subtract)
        compose(difference);
    else if (!half)
        compose([&](std::size_t x) { return colourAddTable[sum(x)]; });
    else if (subHalves[0] != 0)
        compose(sum);
    else // a black sub-screen backdrop does not darken the picture
        compose([&](std::size_t x) { return sub[x] ? sum(x) : colours[main[x]]; });
}

} // namespace

void composeDeferredLine16(unsigned line, bool overlayShown, u8* destination) {
    const DeferredLineState& state = deferredLines[line];
    PaletteRingSlot colours = deferred::paletteRing[state.paletteSlot];
    if (overlayShown && line >= firstOverlayLine && line <= lastOverlayLine) {
        colours[OverlayColour::white] = outputFormat.card().cardHalfMask; // nearly white
        colours[OverlayColour::black] = 0;
    }

    if (state.colourMathMode >= ColourMathMode::wholeLine)
        return composeColourMath(line, colours, destination);

    if (state.colourMathMode == ColourMathMode::backdropOnly)
        colours[0] = blendBackdrop(colours[0], state.fixedColour16);
    const u8* const main = frameLine8(line);
    storePixels(destination, [&](std::size_t x) { return colours[main[x]]; });
}

} // namespace tavro
