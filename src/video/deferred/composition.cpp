// Turns the three planes of a 16-bit frame into colours, eight pixels at a time where colour math acts.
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

static_assert(groupSize == wordLanes);

// All ones in the lanes of eight pixels whose bytes are not 0.
WordVector lanesNotZero(u64 bytes) {
    const ByteVector set = ~isZero(joinRows(bytes, 0));
    return reinterpret_cast<WordVector>(
        __builtin_shufflevector(set, set, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7));
}

// `blended(first, colours)` blends the colours of the group at `first`. Where the mask is 0 they are shown as they
// are; a group of eight looks them up once for both.
template <class Blended>
void storeBlendedLine(Destination destination, const PaletteRingSlot& colours, const u8* main, const u8* mask,
                      Blended blended) {
    for (std::size_t first = 0; first < lineWidth; first += groupSize) {
        const u64 groupMask = mask ? load64(mask + first) : ~u64{0};
        const WordVector plain = lookUpColours(colours.data(), main + first);
        if (groupMask == 0)
            storeLe(&destination[first], plain);
        else if (groupMask == ~u64{0})
            storeLe(&destination[first], blended(first, plain));
        else
            storeLe(&destination[first], selectLanes(lanesNotZero(groupMask), blended(first, plain), plain));
    }
}

// Nothing is drawn on the sub screen of such a line, so its fixed colour is added or subtracted whole where the sub
// screen is added, and halved with the half bit where it is not.
u16 blendBackdrop(const DeferredLineState& state, u16 backdrop) {
    const u16 fixedColour = state.fixedColour16;
    const ColourFields fields = outputFormat.card().cardFields;
    const bool halves = state.colourMathSelect & Cgadsub::half && halvedLanes<u16>(state.addsSubScreen, 0);
    if (state.colourMathSelect & Cgadsub::subtract) {
        const u16 difference = subtractColours(backdrop, fixedColour, fields);
        return halves ? halveColours(difference, fields) : difference;
    }
    return halves ? halfAddColours(backdrop, fixedColour, fields) : addColours(backdrop, fixedColour, fields);
}

[[gnu::flatten]] void composeColourMath(unsigned line, const PaletteRingSlot& colours, Destination destination) {
    const DeferredLineState& state = deferredLines[line];
    const ColourFields fields = outputFormat.card().cardFields;
    PaletteRingSlot subPalette = colours;
    subPalette[0] = state.fixedColour16; // the sub screen's backdrop

    const u8* const main = frameLine8(line);
    const u8* const sub = frameLine8(line, Plane::subScreen);
    const u8* const mask =
        state.colourMathMode == ColourMathMode::wholeLine ? nullptr : frameLine8(line, Plane::colourMathMask);
    const auto compose = [&](auto rule) {
        storeBlendedLine(destination, colours, main, mask, [&](std::size_t first, WordVector mainColours) {
            return rule(mainColours, lookUpColours(subPalette.data(), sub + first), first);
        });
    };

    // Index 0 of the sub plane is its backdrop, where no layer drew.
    const auto halvedHere = [&](std::size_t first) {
        return halvedLanes<WordVector>(state.addsSubScreen, lanesNotZero(load64(sub + first)));
    };
    const bool subtract = state.colourMathSelect & Cgadsub::subtract;
    const bool half = state.colourMathSelect & Cgadsub::half;
    if (subtract && half)
        compose([&](WordVector a, WordVector b, std::size_t first) {
            const WordVector whole = subtractColours(a, b, fields);
            return halfColourMath(halveColours(whole, fields), whole, halvedHere(first));
        });
    else if (subtract)
        compose([&](WordVector a, WordVector b, std::size_t) { return subtractColours(a, b, fields); });
    else if (!half)
        compose([&](WordVector a, WordVector b, std::size_t) { return addColours(a, b, fields); });
    else
        compose([&](WordVector a, WordVector b, std::size_t first) {
            return halfColourMath(halfAddColours(a, b, fields), addColours(a, b, fields), halvedHere(first));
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
    const ColourFields fields = outputFormat.card().cardFields;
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
        destination[x] = clippedPixelTakesAddend(mathActs, subtracts) ? addColours<u16>(0, addend, fields) : 0;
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
