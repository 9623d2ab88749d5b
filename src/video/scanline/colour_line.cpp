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

// Whether any of the eight bytes is 0.
bool anyZeroByte(u64 bytes) { return (bytes - eachByte) & ~bytes & eachByte << 7; }

// No layer drew the sub screen's eight pixels at x.
bool subScreenUndrawn(std::size_t x) { return (load64(&subScreenDrawn[x]) | load64(&subScreenDrawn[x + 4])) == 0; }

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
template <Blend rule, bool marksDrawn>
void ColourLine::paint() {
    const HostPalette& palette = *waitingPalette;
    const HostPalette* const mixedPalette = rule == Blend::none ? nullptr : blendedWithBackdrop<rule>(palette);
    // Under a waiting fill, a transparent pixel takes its colour; and the palette's entry 0 may be that colour.
    const bool overFill = fillWaiting;
    const WordVector under = WordVector{} + fillColour;
    const bool zeroIsFill = overFill && !marksDrawn && palette[0] == fillColour;
    forEachColourVector([&, line = colours](std::size_t x) {
        const u8* const eight = indices.pixels() + x;
        const u64 pixels = load64(eight);
        if (pixels == 0) {
            if (overFill)
                storeLe(line + x, under);
            return;
        }
        const u64 marks = rule == Blend::none ? 0 : load64(blended.pixels() + x);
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
        if (zeroIsFill || !anyZeroByte(pixels)) {
            storeLe(line + x, painted);
            if constexpr (marksDrawn)
                storeLe(drawn + x, ~WordVector{});
            return;
        }
        const WordVector transparent = isZero(widen(pixels));
        storeLe(line + x, selectLanes(transparent, overFill ? under : loadLe<WordVector>(line + x), painted));
        if constexpr (marksDrawn)
            storeLe(drawn + x, loadLe<WordVector>(drawn + x) | ~transparent);
    });
}

u16* ColourLine::flush() {
    if (waiting) {
        withBlend(waitingBlend, [this]<Blend rule> { drawn ? paint<rule, true>() : paint<rule, false>(); });
        marked |= drawn != nullptr;
    } else if (fillWaiting) {
        fillColourLine(colours, fillColour);
    }
    waiting = false;
    fillWaiting = false;
    return colours;
}

void fillColourLine(u16* line, u16 colour, Blend rule) {
    const WordVector colours = WordVector{} + colour;
    withBlend(rule, [=]<Blend chosen> {
        if constexpr (chosen == Blend::none)
            return forEachColourVector([=](std::size_t x) { storeLe(line + x, colours); });
        if (!subScreenBackdrop)
            return forEachColourVector(
                [=](std::size_t x) { storeLe(line + x, blendWithSubScreen<chosen>(colours, x)); });
        const WordVector overBackdrop = blend<chosen>(colours, WordVector{} + *subScreenBackdrop, WordVector{});
        forEachColourVector([=](std::size_t x) {
            storeLe(line + x, subScreenUndrawn(x) ? overBackdrop : blendWithSubScreen<chosen>(colours, x));
        });
    });
}

u16 blendWithBackdrop(u16 colour, Blend rule) {
    const WordVector backdrop = WordVector{} + subScreenBackdrop.value_or(0);
    u16 blended = colour;
    withBlend(rule, [&]<Blend chosen> { blended = blend<chosen>(WordVector{} + colour, backdrop, WordVector{})[0]; });
    return blended;
}

} // namespace tavro::scanline
