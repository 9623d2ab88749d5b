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

// No layer drew the sub screen's eight pixels at x.
bool subScreenUndrawn(std::size_t x) { return (load64(&subScreenDrawn[x]) | load64(&subScreenDrawn[x + 4])) == 0; }

// A table pays where a blend costs more than a second look-up: where it halves.
template <Blend rule>
constexpr bool blendsThroughTable = rule == Blend::half || rule == Blend::halfSubtract;

// The palette blended with `subScreenBackdrop`, as it is wherever no layer drew the sub screen; or none if that is
// not one colour. The fixed colour changes every few lines at most, and the palette seldom, so a table lasts.
template <Blend rule>
const HostPalette* blendedWithBackdrop(const HostPalette& palette) {
    struct Table {
        HostPalette colours{};
        u32 paletteVersion = 0;
        u16 backdrop = 0;
        bool made = false;
    };
    static Table table;
    // Only the CGRAM palette has versions to tell when it changes.
    if (&palette != &hostPalette16 || !subScreenBackdrop)
        return nullptr;
    if (!table.made || table.backdrop != *subScreenBackdrop || table.paletteVersion != hostPaletteVersion) {
        table.made = true;
        table.backdrop = *subScreenBackdrop;
        table.paletteVersion = hostPaletteVersion;
        const WordVector backdrop = WordVector{} + table.backdrop;
        for (std::size_t index = 0; index < palette.size(); index += wordLanes)
            storeLe(&table.colours[index], blend<rule>(loadLe<WordVector>(&palette[index]), backdrop, WordVector{}));
    }
    return &table.colours;
}

} // namespace

void ColourLine::begin(u16* newColours, u16* newDrawnMarks) {
    colours = newColours;
    // Marks that nothing was drawn on are still clear.
    if (newDrawnMarks && (newDrawnMarks != drawn || marked))
        std::fill_n(newDrawnMarks, lineWidth, 0);
    drawn = newDrawnMarks;
    marked = false;
    waiting = false;
    fillWaiting = false;
}

void ColourLine::fill(u16 colour) {
    waiting = false;
    fillWaiting = true;
    fillColour = colour;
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
        waitingBlend = ink.blend;
        std::memcpy(stack, pixels, lineWidth);
        if (!blends)
            return;
        if (ink.firstBlended == 1)
            return forEachVector([=](unsigned x) { storeLe(marks + x, ~isZero(loadBytes(pixels + x))); });
        return forEachVector([=, first = ink.firstBlended](unsigned x) {
            storeLe(marks + x, reinterpret_cast<ByteVector>(loadBytes(pixels + x) >= first));
        });
    }
    if (blends && waitingBlend == Blend::none) {
        waitingBlend = ink.blend;
        blended.clear();
    }
    if (waitingBlend == Blend::none)
        return overlayLine(stack, pixels);

    // Each opaque pixel brings its own mark with it.
    const auto overlayMarked = [=](auto mark) {
        forEachVector([=](unsigned x) {
            const ByteVector index = loadBytes(pixels + x);
            const ByteVector transparent = isZero(index);
            storeLe(stack + x, (loadBytes(stack + x) & transparent) | index);
            storeLe(marks + x, mark(loadBytes(marks + x), index, transparent));
        });
    };
    if (!blends)
        overlayMarked([](ByteVector old, ByteVector, ByteVector transparent) { return old & transparent; });
    else if (ink.firstBlended == 1)
        overlayMarked([](ByteVector old, ByteVector, ByteVector transparent) { return old | ~transparent; });
    else
        overlayMarked([first = ink.firstBlended](ByteVector old, ByteVector index, ByteVector transparent) {
            return (old & transparent) | reinterpret_cast<ByteVector>(index >= first);
        });
}

// A blended pixel over an undrawn part of the sub screen comes from the blended table; elsewhere it is blended here.
// Under a waiting fill a transparent pixel takes the fill's colour, which may also be the palette's entry 0.
template <Blend rule, bool marksDrawn, ColourLine::Under under>
void ColourLine::paint() {
    const HostPalette& palette = *waitingPalette;
    const HostPalette* const mixedPalette = blendsThroughTable<rule> ? blendedWithBackdrop<rule>(palette) : nullptr;
    const WordVector fillColours = WordVector{} + fillColour;
    u16* const line = colours;
    const u8* const stack = indices.pixels();
    const u8* const marked = blended.pixels();
    const auto paintEight = [&](std::size_t x) __attribute__((always_inline)) {
        const u8* const eight = stack + x;
        const u64 pixels = load64(eight);
        if (pixels == 0) {
            if constexpr (under != Under::line)
                storeLe(line + x, fillColours);
            return;
        }
        const u64 marks = rule == Blend::none ? 0 : load64(marked + x);
        WordVector painted;
        if (marks == 0) {
            painted = lookUp(palette, eight);
        } else if (mixedPalette && subScreenUndrawn(x)) {
            painted = lookUp(*mixedPalette, eight);
            if (marks != ~u64{0})
                painted = selectLanes(widen(marks), painted, lookUp(palette, eight));
        } else {
            const WordVector plain = lookUp(palette, eight);
            painted = selectLanes(widen(marks), blendWithSubScreen<rule>(plain, x), plain);
        }
        if constexpr (under == Under::fillIsEntry0 && !marksDrawn) {
            storeLe(line + x, painted);
        } else {
            const WordVector transparent = isZero(widen(pixels));
            const WordVector below = under == Under::line ? loadLe<WordVector>(line + x) : fillColours;
            storeLe(line + x, selectLanes(transparent, below, painted));
            if constexpr (marksDrawn)
                storeLe(drawn + x, loadLe<WordVector>(drawn + x) | ~transparent);
        }
    };
#pragma GCC unroll 1
    for (std::size_t x = 0; x < lineWidth; x += 2 * wordLanes) {
        // Most of a blended layer is blended whole, over an undrawn sub screen: sixteen pixels are tested at once.
        if (mixedPalette && (load64(marked + x) & load64(marked + x + 8)) == ~u64{0} && subScreenUndrawn(x) &&
            subScreenUndrawn(x + 8)) {
            storeLe(line + x, lookUp(*mixedPalette, stack + x));
            storeLe(line + x + 8, lookUp(*mixedPalette, stack + x + 8));
            if constexpr (marksDrawn) {
                storeLe(drawn + x, ~WordVector{});
                storeLe(drawn + x + 8, ~WordVector{});
            }
            continue;
        }
        paintEight(x);
        paintEight(x + 8);
    }
}

u16* ColourLine::flush() {
    if (!waiting) {
        if (fillWaiting)
            fillColourLine(colours, fillColour);
    } else if (drawn) {
        // The marks are not to count the fill as drawn.
        if (fillWaiting)
            fillColourLine(colours, fillColour);
        withBlend(waitingBlend, [this]<Blend rule> { paint<rule, true, Under::line>(); });
        marked = true;
    } else if (!fillWaiting) {
        withBlend(waitingBlend, [this]<Blend rule> { paint<rule, false, Under::line>(); });
    } else if ((*waitingPalette)[0] == fillColour) {
        withBlend(waitingBlend, [this]<Blend rule> { paint<rule, false, Under::fillIsEntry0>(); });
    } else {
        withBlend(waitingBlend, [this]<Blend rule> { paint<rule, false, Under::fill>(); });
    }
    waiting = false;
    fillWaiting = false;
    return colours;
}

void fillColourLine(u16* line, u16 colour, Blend rule) {
    const WordVector colours = WordVector{} + colour;
    withBlend(rule, [=]<Blend chosen> {
        forEachColourVector([=](std::size_t x) { storeLe(line + x, blendWithSubScreen<chosen>(colours, x)); });
    });
}

u16 blendWithBackdrop(u16 colour, Blend rule) {
    const WordVector backdrop = WordVector{} + subScreenBackdrop.value_or(0);
    u16 blended = colour;
    withBlend(rule, [&]<Blend chosen> { blended = blend<chosen>(WordVector{} + colour, backdrop, WordVector{})[0]; });
    return blended;
}

} // namespace tavro::scanline
