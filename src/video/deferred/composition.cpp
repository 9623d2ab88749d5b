// Turns the three planes of a 16-bit frame into colours. Colour math works on halved colours, whose sum cannot carry
// from one component into the next; `colourAddTable` doubles such a sum again and saturates it.
#include "video/deferred/deferred.h"
#include "video/deferred/palette_ring.h"

#include "video/colour_math.h"
#include "video/frame_buffer.h"
#include "video/output_format.h"
#include "video/palette.h"

namespace tavro {
namespace {

using deferred::PaletteRingSlot;
using Destination = std::span<u16, lineWidth>;

u16 halve(u16 colour, u16 halfMask) { return (colour & halfMask) >> 1; }

// Masks come in long runs, so they are tested for a group of pixels at a time.
constexpr std::size_t groupSize = sizeof(u64);

template <class PixelAt>
[[gnu::always_inline]] inline void storeGroup(Destination destination, std::size_t first, PixelAt pixelAt) {
#pragma GCC unroll 8
    for (std::size_t i = 0; i < groupSize; ++i)
        destination[first + i] = pixelAt(first + i);
}

template <class PixelAt>
void storeLine(Destination destination, PixelAt pixelAt) {
#pragma GCC unroll 2
    for (std::size_t first = 0; first < lineWidth; first += groupSize)
        storeGroup(destination, first, pixelAt);
}

template <class Plain, class Blended>
void storeMaskedLine(Destination destination, const u8* mask, Plain plain, Blended blended) {
    for (std::size_t first = 0; first < lineWidth; first += groupSize) {
        const u64 groupMask = load64(mask + first);
        if (groupMask == 0)
            storeGroup(destination, first, plain);
        else if (groupMask == ~u64{0})
            storeGroup(destination, first, blended);
        else
            storeGroup(destination, first, [&](std::size_t x) { return mask[x] ? blended(x) : plain(x); });
    }
}

// Nothing is drawn on the sub screen of such a line, so its fixed colour is added or subtracted whole.
u16 blendBackdrop(u16 backdrop, u16 fixedColour, bool subtract) {
    if (fixedColour == 0)
        return backdrop;
    const u16 halfMask = outputFormat.card().cardHalfMask;
    if (subtract)
        return ~colourAddTable[halve(~backdrop, halfMask) + halve(fixedColour, halfMask)];
    if (backdrop == 0)
        return fixedColour;
    return colourAddTable[halve(backdrop, halfMask) + halve(fixedColour, halfMask)];
}

[[gnu::flatten]] void composeColourMath(unsigned line, const PaletteRingSlot& colours, Destination destination) {
    const DeferredLineState& state = deferredLines[line];
    const u16 halfMask = outputFormat.card().cardHalfMask;
    const bool subtract = state.colourMathSelect & Cgadsub::subtract;

    // a - b is the complement of (the complement of a) + b.
    const u16 complement = subtract ? outputFormat.card().cardHalfComplement : 0;
    PaletteRingSlot mainHalves, subHalves;
#pragma GCC unroll 8
    for (std::size_t i = 0; i < colours.size(); i += wordLanes) {
        const WordVector halves = (loadLe<WordVector>(&colours[i]) & halfMask) >> 1;
        storeLe(&subHalves[i], halves);
        storeLe(&mainHalves[i], halves ^ complement);
    }
    subHalves[0] = halve(state.fixedColour16, halfMask); // the sub screen's backdrop

    const u8* const main = frameLine8(line);
    const u8* const sub = frameLine8(line, Plane::subScreen);
    const u8* const mask = frameLine8(line, Plane::colourMathMask);
    const auto sum = [&](std::size_t x) -> u16 { return mainHalves[main[x]] + subHalves[sub[x]]; };
    const auto add = [](u16 halves) { return colourAddTable[halves]; };
    const auto difference = [&](std::size_t x) -> u16 { return ~colourAddTable[sum(x)]; };
    const auto plain = [&](std::size_t x) { return colours[main[x]]; };
    const auto compose = [&](auto blended) {
        if (state.colourMathMode == ColourMathMode::wholeLine)
            storeLine(destination, blended);
        else
            storeMaskedLine(destination, mask, plain, blended);
    };

    // Index 0 of the sub plane is its backdrop, where no layer drew.
    const auto subDrawn = [&](std::size_t x) -> u16 { return sub[x] ? 0xFFFF : 0; };
    const bool half = state.colourMathSelect & Cgadsub::half;
    if (subtract && half)
        compose([&](std::size_t x) {
            const u16 whole = difference(x);
            return halfColourMath<u16>(halve(whole, halfMask), whole, subDrawn(x));
        });
    else if (subtract)
        compose(difference);
    else if (!half)
        compose([&](std::size_t x) { return add(sum(x)); });
    else
        compose([&](std::size_t x) {
            const u16 halves = sum(x);
            return halfColourMath<u16>(halves, add(halves), subDrawn(x));
        });
}

} // namespace

void composeDeferredLine16(unsigned line, bool overlayShown, Destination destination) {
    const DeferredLineState& state = deferredLines[line];
    PaletteRingSlot colours = deferred::paletteRing[state.paletteSlot];
    if (overlayShown) {
        colours[OverlayColour::white] = outputFormat.card().cardHalfMask; // nearly white
        colours[OverlayColour::black] = 0;
    }

    if (state.colourMathMode >= ColourMathMode::wholeLine)
        return composeColourMath(line, colours, destination);

    if (state.colourMathMode == ColourMathMode::backdropOnly)
        colours[0] = blendBackdrop(colours[0], state.fixedColour16, state.colourMathSelect & Cgadsub::subtract);
    const u8* const main = frameLine8(line);
    storeLine(destination, [&](std::size_t x) { return colours[main[x]]; });
}

} // namespace tavro
