// Turns the three planes of a 16-bit frame into colours. Colour math works on halved colours, whose sum cannot carry
// from one component into the next; `colourAddTable` doubles such a sum again and saturates it.
#include "video/deferred/deferred.h"
#include "video/deferred/palette_ring.h"

#include "video/colour_math.h"
#include "video/frame_buffer.h"
#include "video/main_screen_clip.h"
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

// Nothing is drawn on the sub screen of such a line, so its fixed colour is added or subtracted whole where the sub
// screen is added, and halved with the half bit where it is not.
u16 blendBackdrop(const DeferredLineState& state, u16 backdrop) {
    const u16 fixedColour = state.fixedColour16;
    const u16 halfMask = outputFormat.card().cardHalfMask;
    const bool halves = state.colourMathSelect & Cgadsub::half && halvedLanes<u16>(state.addsSubScreen, 0);
    if (state.colourMathSelect & Cgadsub::subtract) {
        if (fixedColour == 0 && !halves)
            return backdrop;
        const u16 difference = ~colourAddTable[halve(~backdrop, halfMask) + halve(fixedColour, halfMask)];
        return halves ? halve(difference, halfMask) : difference;
    }
    if (halves)
        return halve(backdrop, halfMask) + halve(fixedColour, halfMask);
    if (fixedColour == 0)
        return backdrop;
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
    const auto halvedHere = [&](std::size_t x) -> u16 {
        return halvedLanes<u16>(state.addsSubScreen, sub[x] ? 0xFFFF : 0);
    };
    const bool half = state.colourMathSelect & Cgadsub::half;
    if (subtract && half)
        compose([&](std::size_t x) {
            const u16 whole = difference(x);
            return halfColourMath<u16>(halve(whole, halfMask), whole, halvedHere(x));
        });
    else if (subtract)
        compose(difference);
    else if (!half)
        compose([&](std::size_t x) { return add(sum(x)); });
    else
        compose([&](std::size_t x) {
            const u16 halves = sum(x);
            return halfColourMath<u16>(halves, add(halves), halvedHere(x));
        });
}

// Where CGWSEL bars colour math from the line's pixels, they show the main screen's colour. Pixel by pixel, as few
// lines have it.
[[gnu::noinline]] void showUnblended(unsigned line, const PaletteRingSlot& colours, Destination destination) {
    const u8* const main = frameLine8(line);
    const std::bitset<lineWidth>& barred = mathBarredLines.pixels[line];
    for (std::size_t x = 0; x < lineWidth; ++x)
        if (barred.test(x))
            destination[x] = colours[main[x]];
}

// Pixel by pixel, as few lines have it. What would be there unclipped is not needed.
[[gnu::noinline]] void clipToBlack(unsigned line, const PaletteRingSlot& colours, Destination destination) {
    const DeferredLineState& state = deferredLines[line];
    const bool barredSomewhere = mathBarredLines.has(line);
    const std::bitset<lineWidth>& barred = mathBarredLines.pixels[line];
    const u16 halfMask = outputFormat.card().cardHalfMask;
    const bool subtracts = state.colourMathSelect & Cgadsub::subtract;
    const u8* const main = frameLine8(line);
    const u8* const sub = frameLine8(line, Plane::subScreen);
    const u8* const mask = frameLine8(line, Plane::colourMathMask);
    const std::bitset<lineWidth>& clipped = clippedLines.pixels[line];
    for (std::size_t x = 0; x < lineWidth; ++x) {
        if (!clipped.test(x))
            continue;
        bool mathActs = false;
        u16 addend = state.fixedColour16;
        switch (state.colourMathMode) {
        case ColourMathMode::none: break;
        case ColourMathMode::backdropOnly: mathActs = main[x] == 0; break;
        case ColourMathMode::wholeLine: mathActs = true; break;
        default: mathActs = mask[x] != 0; break;
        }
        mathActs = mathActs && !(barredSomewhere && barred.test(x));
        if (state.colourMathMode >= ColourMathMode::wholeLine && sub[x])
            addend = colours[sub[x]];
        destination[x] = clippedPixelTakesAddend(mathActs, subtracts) ? colourAddTable[halve(addend, halfMask)] : 0;
    }
}

} // namespace

void composeDeferredLine16(unsigned line, bool overlayShown, Destination destination) {
    const DeferredLineState& state = deferredLines[line];
    // A blanked line is black, backdrop and all; no layer was drawn on it, but the display's text may have been.
    PaletteRingSlot colours = state.forcedBlank ? PaletteRingSlot{} : deferred::paletteRing[state.paletteSlot];
    if (overlayShown) {
        colours[OverlayColour::white] = outputFormat.card().cardHalfMask; // nearly white
        colours[OverlayColour::black] = 0;
    }
    if (state.forcedBlank) {
        const u8* const main = frameLine8(line);
        return storeLine(destination, [&](std::size_t x) { return colours[main[x]]; });
    }

    if (state.colourMathMode >= ColourMathMode::wholeLine) {
        composeColourMath(line, colours, destination);
    } else {
        const u16 backdrop = colours[0];
        if (state.colourMathMode == ColourMathMode::backdropOnly)
            colours[0] = blendBackdrop(state, backdrop);
        const u8* const main = frameLine8(line);
        storeLine(destination, [&](std::size_t x) { return colours[main[x]]; });
        colours[0] = backdrop;
    }
    if (state.colourMathMode != ColourMathMode::none && mathBarredLines.has(line))
        showUnblended(line, colours, destination);
    if (lineIsClipped(line))
        clipToBlack(line, colours, destination);
}

} // namespace tavro
