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
    for (unsigned line = 1; line < lineCount; ++line) {
        firstColumns[line] = next;
        if (spriteLineCounts[line] == 0)
            continue;
        forEachVector([=](unsigned x) { storeLe(uncovered + x, ~ByteVector{}); });
        for (const SpriteLineEntry& entry : spritesOfLine(line)) {
            Column& column = *next[entry.priority]++;
            const std::ptrdiff_t x = entry.x;
            const ByteVector pixels = pixelsOf(entry);
            const ByteVector colours = pixels | colourBaseVector(entry.colourBase);
            const ByteVector before = OneTileRow::load(uncovered + x);
            const ByteVector after = before & isZero(pixels);
            OneTileRow::store(uncovered + x, after);
            OneTileRow::store(column.colours.data(), colours & (before ^ after));
            column.x = x;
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

    for (unsigned line = 1; line < pass.lineCount; ++line) {
        const u8 bgMode = deferredLines[line].bgMode;
        const unsigned priority = bgMode < 2 ? step.inModes0And1 : step.inModes2To7;
        if (!(spriteLinePriorities[line] >> priority & 1) || !pass.draws(line, LayerBit::obj))
            continue;

        const std::span ofLine(firstColumns[line][priority], firstColumns[line + 1][priority]);
        drawSpriteLineDeferred(ofLine, pass.target(line, LayerBit::obj));
        // The odd pixels of a hi-res line and the in-between line of mode 7 show the same sprites.
        if (bgMode >= 5 && deferredFrame.frameUsesSubPlane && !pass.sixteenBit)
            drawSpriteLineDeferred(ofLine, {frameLine8(line, Plane::subScreen)});
    }
}

} // namespace tavro::deferred
