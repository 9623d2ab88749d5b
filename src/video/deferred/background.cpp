/*
 * Draws a background's tiles as colour indices into the frame planes, from the recorded state of
 * each line. The low-priority walk cuts the frame into bands and notes those that also hold
 * high-priority entries; the high-priority walk has only that list to go by, so it must come
 * second, on the same object. Both use drawBand, which draws straight into the plane, splits a
 * hi-res line or goes through a scratch band.
 */
#include "video/deferred/background.h"

#include "base/shortcuts.h"
#include "video/deferred/mosaic_lines.h"
#include "video/deferred/window_runs.h"
#include "video/output_format.h"
#include "video/video.h"

namespace tavro::deferred {
namespace {

constexpr unsigned blockHeight = tileSide;
constexpr unsigned bg3 = 2;

// Sixteen pixels of a 512-pixel line at a time.
void splitColumns(const u8* pixels, u8* even, u8* odd) {
    for (std::size_t x = 0; x < lineWidth; x += sizeof(ByteVector)) {
        const ByteVector left = loadBytes(pixels + 2 * x), right = loadBytes(pixels + 2 * x + sizeof(ByteVector));
        storeLe(even + x,
                __builtin_shufflevector(left, right, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30));
        storeLe(odd + x,
                __builtin_shufflevector(left, right, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31));
    }
}

void splitColumnsOneByOne(const u8* pixels, u8* even, u8* odd) {
    for (std::size_t x = 0; x < lineWidth; ++x) {
        even[x] = pixels[2 * x];
        odd[x] = pixels[2 * x + 1];
    }
}

// A hi-res line is 512 pixels wide. The even ones go into the main plane and the odd ones into the sub plane, which
// only a screen mode 512 pixels wide ever shows.
bool drawHiResLine(MapRow& row, TilePriority priority, unsigned line) {
    // The fine scroll counts pixels of a 256-pixel line, each two wide here: a scroll of 3 becomes
    // 6.
    row.fineScroll *= 2;
    std::array<u8, 2 * (IndexLine::margin + lineWidth)> wideLine{};
    u8* const pixels = wideLine.data() + IndexLine::margin;
    const bool metOtherPriority = drawMapRow(row, 1, priority, {pixels});

    const bool shortcut = shortcutOn(Shortcut::hiResHalves);
    alignas(16) std::array<u8, lineWidth> even, odd;
    (shortcut ? splitColumns : splitColumnsOneByOne)(pixels, even.data(), odd.data());
    overlayLine(frameLine8(line), even.data());
    if (!shortcut || outputFormat.wideScreenMode || outputFormat.hiResOutputLevel != 0)
        overlayLine(frameLine8(line, Plane::subScreen), odd.data());
    return metOtherPriority;
}

// Windows and mosaic work on the layer's own pixels, so the band is drawn apart first.
bool drawWithEffects(const MapRow& row, unsigned height, TilePriority priority, u8* line, const WindowRunList& runs,
                     unsigned mosaicRepeat) {
    alignas(16) static std::array<u8, blockHeight * framePitch> band;
    u8* const top = band.data() + IndexLine::margin;
    // The band is static and still holds the last call's pixels, so its rows are cleared before
    // use. `height` must not exceed blockHeight.
    for (unsigned y = 0; y < height; ++y)
        clearLine(top + y * framePitch);
    const bool metOtherPriority = drawMapRow(row, height, priority, {top});

    for (unsigned offset = 0; offset < height * framePitch; offset += framePitch) {
        // Windows come first, so that mosaic works on a row from which the hidden pixels are
        // already gone.
        runs.erase(top + offset);
        if (mosaicRepeat == 1)
            overlayLine(line + offset, top + offset);
        else
            applyMosaicDeferred(line + offset, top + offset, mosaicRepeat);
    }
    return metOtherPriority;
}

} // namespace

void Background::drawLowPriority() {
    const u8 layerBit = bgLayerBit(bg);
    // Leaving here keeps the list of bands empty, so drawHighPriority then draws nothing either.
    if (videoSwitches.layerDisableMask & layerBit || !pass.drawsAnywhere(layerBit))
        return;

    for (unsigned line = 0; line < pass.lineCount;) {
        const bool drawn = pass.draws(line, layerBit);
        const Band band{static_cast<u8>(line), static_cast<u8>(drawn && startsBlock(line) ? blockHeight : 1)};
        if (drawn && drawBand(band, TilePriority::low))
            highPriorityBands[highPriorityBandCount++] = band;
        line += band.height;
    }
}

void Background::drawHighPriority(Place place) const {
    for (const Band band : std::span(highPriorityBands).first(highPriorityBandCount)) {
        // BG3 is visited twice in a pass, and each of its bands is drawn in just one of the
        // visits. For the other backgrounds `onTop` is false, so a visit with Place::onTop draws
        // nothing.
        const bool onTop = bg == bg3 && deferredLines[band.line].hasBg3OnTop();
        if (onTop == (place == Place::onTop))
            drawBand(band, TilePriority::high);
    }
}

// A block is drawn from the record of its first line. That line alone decides the mosaic, the choice of windows and
// the layer's part in colour math.
bool Background::startsBlock(unsigned line) const {
    const DeferredLineState& first = deferredLines[line];
    // With 224 lines, 215 is the last that can start a block. The test also keeps the spans below
    // inside the records.
    if ((first.bg[bg].vScroll + line) % tileSide != 0 || line + blockHeight >= pass.lineCount)
        return false;
    if (first.hasOffsetPerTile() || first.isHiRes() || first.isMode7() || first.interlaced())
        return false;
    for (const DeferredLineState& next : std::span(deferredLines).subspan(line + 1, blockHeight - 1))
        if (next.bg[bg] != first.bg[bg] || !sameLayout(next, first) || next.interlaced())
            return false;
    // In 16-bit output drawBand itself applies neither mosaic nor windows, so neither can split a
    // block.
    return pass.sixteenBit || (first.mosaicRepeat(bg) == 1 && windowsAllowBlock(line));
}

bool Background::sameLayout(const DeferredLineState& a, const DeferredLineState& b) const {
    // BG3's priority bit counts because drawHighPriority places a whole band by its first line.
    // The colour math fields are recorded in 16-bit output only; in 8 bits they may be left from
    // an earlier frame.
    return a.mainScreenLayers == b.mainScreenLayers && a.subScreenLayers == b.subScreenLayers && a.bgMode == b.bgMode &&
           a.forcedBlank == b.forcedBlank && (bg != bg3 || a.bg3Priority == b.bg3Priority) &&
           (!pass.sixteenBit || (a.colourMathMode == b.colourMathMode && a.addsSubScreen == b.addsSubScreen));
}

bool Background::windowsAllowBlock(unsigned line) const {
    const auto lines = std::span(deferredLines).subspan(line, blockHeight);
    return std::ranges::all_of(lines, [&](const auto& state) { return state.windowSelect[bg] == 0; }) ||
           std::ranges::all_of(lines, [&](const auto& state) { return state.windows == lines[0].windows; });
}

bool Background::drawBand(Band band, TilePriority priority) const {
    const unsigned mosaicRepeat = pass.sixteenBit ? 1 : deferredLines[band.line].mosaicRepeat(bg);
    // A mosaic line takes its scroll and mode from its source line's record, but is still written
    // to its own line.
    const unsigned sourceLine = mosaicSourceLine(band.line, mosaicRepeat);
    const DeferredLineState& state = deferredLines[sourceLine];
    if (bgDepthTable[state.bgMode][bg] == TileDepth::none)
        return false;

    // A mosaic line of the hi-res modes is drawn like any other.
    const bool hiResMode = state.isHiRes() && mosaicRepeat == 1;
    unsigned vertical = state.bg[bg].vScroll + sourceLine;
    if (hiResMode && state.interlaced())
        vertical += sourceLine + pass.interlaceFieldOffset;

    MapRow row(state, bg, vertical, hiResMode && !pass.sixteenBit);
    const LineTarget target = pass.target(band.line, bgLayerBit(bg));
    if (pass.sixteenBit)
        return drawMapRow(row, band.height, priority, target);
    if (hiResMode)
        return drawHiResLine(row, priority, band.line);

    if (state.hasOffsetPerTile() && !row.wide)
        row.applyOffsetPerTile(state, bg, sourceLine, vertical);
    if (state.windowSelect[bg] == 0 && mosaicRepeat == 1)
        return drawMapRow(row, band.height, priority, target);
    return drawWithEffects(row, band.height, priority, target.line, buildWindowRuns(state, bg), mosaicRepeat);
}

} // namespace tavro::deferred
