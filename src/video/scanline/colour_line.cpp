#include "video/scanline/colour_line.h"

#include "base/shortcuts.h"

#include <algorithm>

namespace tavro::scanline {
namespace {

// The palette and the same blended, one after the other: a marked index reads the second half.
constexpr std::size_t blendedHalf = std::tuple_size_v<HostPalette>;
using PaletteAndBlended = std::array<u16, 2 * blendedHalf>;

// Eight colours from either half of `table`, as their marks choose. A mark's low bit becomes bit 8 of its index.
inline WordVector lookUpMarked(const PaletteAndBlended& table, const u8* indices, u64 marks) {
    const ByteVector low = joinRows(load64(indices), 0);
    const ByteVector high = joinRows(marks & eachByte, 0);
    const auto entries = reinterpret_cast<WordVector>(
        __builtin_shufflevector(low, high, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
    WordVector colours{table[entries[0]]};
#pragma GCC unroll 7
    for (unsigned lane = 1; lane < wordLanes; ++lane)
        colours[lane] = table[entries[lane]];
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

// The backdrop shows through enough of the sub screen for a table of it to pay, as four pixels in every sixty-four
// tell. Where a layer covers most of it, the table would mostly be tested for and not used.
// In 16 bits: 4,000 host instructions a frame fewer on the demo than a table on every line, 3,200 more on the game.
bool subScreenShowsBackdrop() {
    if (!subScreenMarked)
        return true;
    constexpr std::size_t step = 64;
    unsigned undrawnSamples = 0;
#pragma GCC unroll 4
    for (std::size_t x = step / 2; x < lineWidth; x += step)
        undrawnSamples += load64(&subScreenDrawn[x]) == 0;
    return undrawnSamples >= 2;
}

// With the plain palette beside the blended one, a single look-up serves any mix of blended and plain pixels, and
// costs less than any rule's blend.
template <Blend rule>
constexpr bool blendsThroughTable = rule != Blend::none;

// The palette followed by the same blended with `subScreenBackdrop`, as it is wherever no layer drew the sub screen;
// or none if that is not one colour. The palette seldom changes, and a fixed colour that changes every few lines
// mostly runs through the same colours in each frame, so a table is kept for each of a few dozen of them.
template <Blend rule>
PaletteAndBlended* blendedWithBackdrop(const HostPalette& palette) {
    // A table is kept for its palette's version and its backdrop, all but one entry: entry 0 of the plain half, which
    // is what a transparent pixel shows under a waiting fill. Every paint that takes a table writes that entry before
    // it reads any, so what an earlier paint left there is never seen, and no key needs to cover it. Nothing else of a
    // table is written once it is made, and index 0 is never marked, so the blended half's entry 0 is never read.
    struct Table {
        PaletteAndBlended colours{};
        u64 paletteVersion = 0;
        u16 backdrop = 0;
        bool made = false;
    };
    // The colours of a gradient lie evenly apart, and a multiplying hash spreads such a run over the slots.
    // 64 tables, 1 KB each for each rule: with 16 the game in play (bench, screen mode 3) costs 1.0% more a frame, with
    // 4 2.2%; the other workloads have one fixed colour and do not notice.
    constexpr unsigned slotBits = 6;
    static std::array<Table, 1u << slotBits> tables;
    // Only the CGRAM palette has versions to tell when it changes.
    if (&palette != &hostPalette16 || !subScreenBackdrop || !subScreenShowsBackdrop())
        return nullptr;
    const u16 backdropColour = *subScreenBackdrop;
    Table& table = tables[static_cast<u32>(backdropColour * 0x9E3779B1u) >> (32 - slotBits)];
    if (table.made && table.paletteVersion == hostPaletteVersion && table.backdrop == backdropColour)
        return &table.colours;
    // Switched off, the shortcut leaves each table unmade, so that every look-up makes it again.
    table.made = shortcutOn(Shortcut::blendedPalettes);
    table.paletteVersion = hostPaletteVersion;
    table.backdrop = backdropColour;
    std::ranges::copy(palette, table.colours.begin());
    const WordVector backdrop = WordVector{} + backdropColour;
    for (std::size_t index = 0; index < palette.size(); index += wordLanes)
        storeLe(&table.colours[blendedHalf + index],
                blend<rule>(loadLe<WordVector>(&palette[index]), backdrop, WordVector{}));
    return &table.colours;
}

} // namespace

void ColourLine::begin(u16* newColours, u16* newDrawnMarks) {
    colours = newColours;
    // Marks that nothing was drawn on are still clear.
    if (newDrawnMarks && (newDrawnMarks != drawn || marked)) {
        // In vectors: as a fill of words, the compiler would clear them one at a time.
        u8* const marks = reinterpret_cast<u8*>(newDrawnMarks);
        clearLine(marks);
        clearLine(marks + lineWidth);
    }
    drawn = newDrawnMarks;
    marksOnSubScreen = newDrawnMarks == subScreenDrawn.data();
    setMarked(false);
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
    const bool inkChanges =
        ink.palette != waitingPalette || (blends && waitingBlend != Blend::none && ink.blend != waitingBlend);
    if (inkChanges) [[unlikely]]
        flush();
    // Apart, the stacking calls nothing, and so saves no registers of its own.
    stack(layer.pixels(), ink);
}

void ColourLine::stack(const u8* layerPixels, const Ink& ink) {
    const u8* const pixels = std::assume_aligned<16>(layerPixels);
    const bool blends = ink.blend != Blend::none;
    u8* const stack = indices.pixels();
    u8* const marks = blended.pixels();
    const bool firstLayer = !waiting;
    if (firstLayer) {
        waiting = true;
        waitingPalette = ink.palette;
        waitingBlend = ink.blend;
        if (!blends) {
            std::memcpy(stack, pixels, lineWidth);
            return;
        }
    }
    // The first layer to blend brings the only marks: nothing under it is marked, so they are stored as they come.
    if (blends && (firstLayer || waitingBlend == Blend::none)) {
        waitingBlend = ink.blend;
        const auto drawMarked = [=](auto draw, auto mark) {
            forEachVector([=](unsigned x) {
                const ByteVector index = loadBytes(pixels + x);
                storeLe(stack + x, draw(index, x));
                storeLe(marks + x, mark(index));
            });
        };
        const auto drawMarkedBy = [=](auto mark) {
            if (firstLayer)
                return drawMarked([](ByteVector index, unsigned) { return index; }, mark);
            drawMarked([=](ByteVector index, unsigned x) { return (loadBytes(stack + x) & isZero(index)) | index; },
                       mark);
        };
        if (ink.firstBlended == 1)
            return drawMarkedBy([](ByteVector index) { return ~isZero(index); });
        return drawMarkedBy(
            [first = ink.firstBlended](ByteVector index) { return reinterpret_cast<ByteVector>(index >= first); });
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
// Under a waiting fill a transparent pixel takes the fill's colour, which may also be the palette's entry 0. With a
// table, its own copy of the palette has the fill there, so that transparent pixels need no test.
template <Blend rule, bool marksDrawn, ColourLine::Under under>
void ColourLine::paint() {
    constexpr bool fillUnder = under != Under::line;
    PaletteAndBlended* table = nullptr;
    const u16* palette = waitingPalette->data();
    if constexpr (blendsThroughTable<rule>) {
        table = blendedWithBackdrop<rule>(*waitingPalette);
        if (table) {
            (*table)[0] = fillUnder ? fillColour : palette[0]; // the one entry that is not kept
            palette = table->data();
        }
    }
    const u16* const mixedPalette = table ? palette + blendedHalf : nullptr;
    const WordVector fillColours = WordVector{} + fillColour;
    u16* const line = colours;
    u16* const drawnLine = drawn;
    const u8* const stack = indices.pixels();
    const u8* const marked = blended.pixels();
    // The loop exists with the table and without it, so that neither tests for it.
    // And with the table over a sub screen that nothing drew, so that no part of it is tested.
    const auto paintLine = [&]<bool withTable, bool overBackdropOnly>() __attribute__((always_inline)) {
        constexpr bool transparentShowsFill =
            !marksDrawn && (under == Under::fillIsEntry0 || (under == Under::fill && withTable));
        const auto paintEight = [&](std::size_t x, bool overBackdrop) __attribute__((always_inline)) {
            const u8* const eight = stack + x;
            const u64 pixels = load64(eight);
            if (pixels == 0) {
                if constexpr (fillUnder)
                    storeLe(line + x, fillColours);
                return;
            }
            const u64 marks = rule == Blend::none ? 0 : load64(marked + x);
            WordVector painted;
            if (marks == 0) {
                painted = lookUpColours(palette, eight);
            } else if (withTable && overBackdrop) {
                painted = marks == ~u64{0} ? lookUpColours(mixedPalette, eight) : lookUpMarked(*table, eight, marks);
            } else {
                const WordVector plain = lookUpColours(palette, eight);
                painted = blendWithSubScreen<rule>(plain, x);
                // With the table the sub screen is mostly its backdrop: what is drawn on it lies over a layer that
                // is blended whole.
                if (!withTable || marks != ~u64{0})
                    painted = selectLanes(widen(marks), painted, plain);
            }
            if constexpr (transparentShowsFill) {
                storeLe(line + x, painted);
            } else {
                const WordVector transparent = isZero(widen(pixels));
                const WordVector below = under == Under::line ? loadLe<WordVector>(line + x) : fillColours;
                storeLe(line + x, selectLanes(transparent, below, painted));
                if constexpr (marksDrawn)
                    storeLe(drawnLine + x, loadLe<WordVector>(drawnLine + x) | ~transparent);
            }
        };
#pragma GCC unroll 1
        for (std::size_t x = 0; x < lineWidth; x += 2 * wordLanes) {
            if constexpr (!withTable) {
                paintEight(x, false);
                paintEight(x + 8, false);
                continue;
            }
            // Over an undrawn sub screen every pixel is looked up, sixteen at a time: most of a blended layer is
            // blended whole, and what lies under a fill needs no test either.
            const bool leftOverBackdrop = overBackdropOnly || subScreenUndrawn(x);
            const bool rightOverBackdrop = overBackdropOnly || subScreenUndrawn(x + 8);
            if (leftOverBackdrop && rightOverBackdrop) {
                const u64 marksLeft = load64(marked + x);
                const u64 marksRight = load64(marked + x + 8);
                if ((marksLeft & marksRight) == ~u64{0}) {
                    storeLe(line + x, lookUpColours(mixedPalette, stack + x));
                    storeLe(line + x + 8, lookUpColours(mixedPalette, stack + x + 8));
                    if constexpr (marksDrawn) {
                        storeLe(drawnLine + x, ~WordVector{});
                        storeLe(drawnLine + x + 8, ~WordVector{});
                    }
                    continue;
                }
                if constexpr (transparentShowsFill) {
                    storeLe(line + x, lookUpMarked(*table, stack + x, marksLeft));
                    storeLe(line + x + 8, lookUpMarked(*table, stack + x + 8, marksRight));
                    continue;
                }
            }
            paintEight(x, leftOverBackdrop);
            paintEight(x + 8, rightOverBackdrop);
        }
    };
    if constexpr (blendsThroughTable<rule>) {
        if (table && !subScreenMarked)
            return paintLine.template operator()<true, true>();
        if (table)
            return paintLine.template operator()<true, false>();
    }
    paintLine.template operator()<false, false>();
}

u16* ColourLine::flush() {
    if (!waiting && !fillWaiting)
        return colours;
    return drawWaiting();
}

u16* ColourLine::drawWaiting() {
    if (!waiting) {
        fillColourLine(colours, fillColour);
    } else if (drawn) {
        // The marks are not to count the fill as drawn.
        if (fillWaiting)
            fillColourLine(colours, fillColour);
        withBlend(waitingBlend, [this]<Blend rule> { paint<rule, true, Under::line>(); });
        setMarked(true);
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
