#include "video/deferred/sprites.h"

#include "video/video.h"

#include <algorithm>

namespace tavro::deferred {
namespace {

constexpr u8 firstColourMathColour = 0xC0; // palettes 0 to 3 never take part
constexpr u8 modes0And1 = 0x03;

// An entry's colours, without the pixels that an earlier entry covers.
struct Column {
    std::array<u8, tileRowBytes> colours;
    std::ptrdiff_t x;
};

// For each priority, the columns of all lines from the top down. Those of a line end where the next line's start.
std::array<std::array<Column, overscanLastLine * maxSpriteColumnsPerLine>, objPriorityCount> columns;
std::array<std::array<Column*, objPriorityCount>, overscanLastLine + 1> firstColumns;

// For each line, the priorities of its entries: bits 0-3 in modes 0 and 1, bits 4-7 in modes 2 to 7; 0 on the lines
// that the frame does not show. A step draws on the lines that have one of its bits, and looks at eight at a time.
constexpr unsigned modes2To7Shift = 4;
constexpr unsigned linesAtOnce = sizeof(u64);
std::array<u8, overscanLastLine + 1> stepPriorities;
static_assert(stepPriorities.size() % linesAtOnce == 0);

u8 stepBits(SpriteStep step) {
    const auto bit = [](unsigned priority) { return priority == SpriteStep::none ? 0u : 1u << priority; };
    return static_cast<u8>(bit(step.inModes0And1) | bit(step.inModes2To7) << modes2To7Shift);
}

template <class Draw>
void forEachLineOfStep(u8 bits, unsigned lineCount, Draw draw) {
    for (unsigned group = 0; group < lineCount; group += linesAtOnce) {
        u64 found = load64(&stepPriorities[group]) & bits * eachByte;
        while (found) {
            const unsigned byte = std::countr_zero(found) / 8;
            found &= ~(u64{0xFF} << byte * 8);
            draw(group + byte);
        }
    }
}

ByteVector pixelsOf(const SpriteLineEntry& entry) {
    return OneTileRow::load(&tileCache<TileDepth::bpp4>.pixels[entry.rowOffset]);
}

[[gnu::always_inline]] inline void drawSpriteLineDeferred(std::span<const Column> ofLine, const LineTarget& target) {
    withSink(target, [ofLine, line = target.line]<class Sink>(Sink sink) {
        for (const Column& column : ofLine) {
            const ByteVector colours = OneTileRow::load(column.colours.data());
            const Sink byPalette{sink.mask & reinterpret_cast<ByteVector>(colours >= firstColourMathColour)};
            byPalette.template overlay<OneTileRow>(line + column.x, colours, isZero(colours));
        }
    });
}

} // namespace

void resolveSprites(unsigned lineCount) {
    std::array<Column*, objPriorityCount> next;
    std::ranges::transform(columns, next.begin(), [](auto& ofPriority) { return ofPriority.data(); });

    IndexLine uncoveredLine; // 0xFF where no entry so far is opaque
    u8* const uncovered = uncoveredLine.pixels();
    stepPriorities.fill(0);
    for (unsigned line = 1; line < lineCount; ++line) {
        firstColumns[line] = next;
        stepPriorities[line] =
            static_cast<u8>(spriteLinePriorities[line] << (deferredLines[line].bgMode < 2 ? 0 : modes2To7Shift));
        if (spriteLineCounts[line] == 0)
            continue;
        forEachVector([=](unsigned x) { storeLe(uncovered + x, ~ByteVector{}); });
        const auto resolve = [uncovered](const SpriteLineEntry& entry, Column& column) {
            const std::ptrdiff_t x = entry.x;
            const ByteVector pixels = pixelsOf(entry);
            const ByteVector colours = pixels | colourBaseVector(entry.colourBase);
            const ByteVector before = OneTileRow::load(uncovered + x);
            const ByteVector after = before & isZero(pixels);
            OneTileRow::store(uncovered + x, after);
            OneTileRow::store(column.colours.data(), colours & (before ^ after));
            column.x = x;
        };
        // Most lines hold a single priority, whose columns follow one another.
        const u8 priorities = spriteLinePriorities[line];
        if ((priorities & (priorities - 1)) == 0) {
            Column*& column = next[std::countr_zero(priorities)];
            for (const SpriteLineEntry& entry : spritesOfLine(line))
                resolve(entry, *column++);
        } else {
            for (const SpriteLineEntry& entry : spritesOfLine(line))
                resolve(entry, *next[entry.priority]++);
        }
    }
    firstColumns[lineCount] = next;
}

void drawSprites(const ScreenPass& pass, SpriteStep step) {
    const u8 modes = (step.inModes0And1 != SpriteStep::none ? modes0And1 : 0) |
                     (step.inModes2To7 != SpriteStep::none ? ~modes0And1 : 0);
    if (videoSwitches.layerDisableMask & LayerBit::obj || !pass.drawsAnywhere(LayerBit::obj) ||
        !(deferredFrame.frameModesUsed & modes))
        return;

    forEachLineOfStep(stepBits(step), pass.lineCount, [&](unsigned line) {
        if (!pass.draws(line, LayerBit::obj))
            return;
        const u8 bgMode = deferredLines[line].bgMode;
        const unsigned priority = bgMode < 2 ? step.inModes0And1 : step.inModes2To7;

        const std::span ofLine(firstColumns[line][priority], firstColumns[line + 1][priority]);
        drawSpriteLineDeferred(ofLine, pass.target(line, LayerBit::obj));
        // The odd pixels of a hi-res line and the in-between line of mode 7 show the same sprites.
        if (bgMode >= 5 && deferredFrame.frameUsesSubPlane && !pass.sixteenBit)
            drawSpriteLineDeferred(ofLine, {frameLine8(line, Plane::subScreen)});
    });
}

} // namespace tavro::deferred
