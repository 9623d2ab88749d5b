/*
 * Draws the mode 7 plane line by line: a line is sampled into a buffer, in 8-bit frames cut by its
 * windows, and laid over the frame, with mosaic where it applies. Mode7Source picks the line whose
 * registers are used, which under mosaic may differ from the line shown. EXTBG lines are split
 * over two steps that share extbgRawLines, so within a pass drawExtbgLowPriority must run before
 * drawExtbgHighPriority.
 */
#include "video/deferred/mode7_lines.h"

#include "video/deferred/mosaic_lines.h"
#include "video/deferred/window_runs.h"
#include "video/mode7.h"

namespace tavro::deferred {
namespace {

constexpr unsigned bg1 = 0;

// The plane as each EXTBG line sampled it, kept from the low-priority step for the high one.
alignas(16) std::array<std::array<u8, lineWidth>, deferredLineCount> extbgRawLines;

// What a line is drawn from.
struct Mode7Source {
    // The repeat comes from the line on the screen, but the registers come from the source line
    // that the repeat leads to.
    Mode7Source(unsigned screenLine, bool withMosaic)
        : mosaicRepeat(withMosaic ? deferredLines[screenLine].mosaicRepeat(bg1) : 1),
          line(mosaicSourceLine(screenLine, mosaicRepeat)), state(deferredLines[line]) {}

    // The scroll is that of the given line, while the mode 7 settings remain the source line's.
    [[nodiscard]] u16 verticalAt(unsigned anyLine) const {
        return mode7LineValue(anyLine, state.mode7Settings) + deferredLines[anyLine].bg[bg1].vScroll;
    }

    [[nodiscard]] Mode7Walk walk() const {
        return startMode7Walk(state.mode7Matrix, state.mode7Settings, verticalAt(line), state.bg[bg1].hScroll);
    }

    // Members are initialised in the order of declaration, and each of these needs the one before
    // it, so the order must stay.
    const unsigned mosaicRepeat;
    const unsigned line;
    const DeferredLineState& state;
};

// Needs the next line to be in mode 7. If the line after that is not, current stands in for it,
// which makes interpolateMode7Word take the plain average. The words come from the line itself
// even under mosaic, not from its source line.
Mode7Matrix interpolateMode7Matrix(unsigned line, Mode7Matrix matrix) {
    const Mode7Matrix& current = deferredLines[line].mode7Matrix;
    const Mode7Matrix& next = deferredLines[line + 1].mode7Matrix;
    const Mode7Matrix& afterNext = deferredLines[line + 2].isMode7() ? deferredLines[line + 2].mode7Matrix : current;
    for (const auto word : {&Mode7Matrix::a, &Mode7Matrix::b, &Mode7Matrix::c, &Mode7Matrix::d})
        matrix.*word = interpolateMode7Word(current.*word, next.*word, afterNext.*word);
    return matrix;
}

// In-between and EXTBG lines have the scanline renderer's mosaic, whose first block is narrower.
void overlayWithScanlineMosaic(u8* line, const u8* layer, unsigned mosaicRepeat) {
    if (mosaicRepeat == 1)
        overlayLine(line, layer);
    else
        copyMosaicLine8(line, layer, mosaicRepeat);
}

void drawMode7InBetweenLine8(unsigned line, const Mode7Source& source, const WindowRunList& runs) {
    const DeferredLineState& state = source.state;
    // The sum is kept undivided so that the half pixel survives: 100 and 101 give 201, which
    // stands for 100.5. The horizontal scroll is halved at once and loses it.
    const u16 doubledV = source.verticalAt(source.line) + source.verticalAt(line + 1);
    const u16 h = (state.bg[bg1].hScroll + deferredLines[line + 1].bg[bg1].hScroll) / 2;
    const Mode7Matrix matrix = interpolateMode7Matrix(line, state.mode7Matrix);

    std::array<u8, lineWidth> pixels;
    sampleMode7Line(startMode7HalfLineWalk(matrix, state.mode7Settings, doubledV, h), pixels.data());
    runs.erase(pixels.data());
    overlayWithScanlineMosaic(frameLine8(line, Plane::subScreen), pixels.data(), source.mosaicRepeat);
}

void drawMode7LineDeferred8(unsigned line) {
    const Mode7Source source(line, true);
    const WindowRunList runs = buildWindowRuns(deferredLines[line], bg1);
    std::array<u8, lineWidth> pixels;

    sampleMode7Line(source.walk(), pixels.data());
    runs.erase(pixels.data());
    // A repeat of 1 must not go to applyMosaicDeferred, which also clears deferredFrameDrawn and
    // so affects how the whole frame is shown.
    if (source.mosaicRepeat == 1)
        overlayLine(frameLine8(line), pixels.data());
    else
        applyMosaicDeferred(frameLine8(line), pixels.data(), source.mosaicRepeat);

    // The in-between line is made from the registers of both neighbours, so it is left out where
    // mode 7 ends.
    if (mode7InBetweenLines && deferredLines[line + 1].isMode7())
        drawMode7InBetweenLine8(line, source, runs);
}

void drawMode7LineDeferred16(unsigned line, const LineTarget& target) {
    std::array<u8, lineWidth> pixels;
    sampleMode7Line(Mode7Source(line, false).walk(), pixels.data());
    withSink(target, [&, at = target.line](auto sink) {
        forEachVector([&](unsigned x) {
            const ByteVector colours = loadBytes(&pixels[x]);
            sink.template overlay<SixteenPixels>(at + x, colours, isZero(colours));
        });
    });
}

void drawMode7LineDeferredExtbg8(unsigned line) {
    const Mode7Source source(line, true);
    u8* const raw = extbgRawLines[line].data();
    // The samples are kept with the windows cut out but without mosaic, which each step applies to
    // its own share of the pixels.
    sampleMode7Line(source.walk(), raw);
    buildWindowRuns(source.state, bg1).erase(raw); // unlike a plain line, it takes its windows from the source too

    std::array<u8, lineWidth> pixels;
    selectExtbgPixels(pixels.data(), raw, false);
    overlayWithScanlineMosaic(frameLine8(line), pixels.data(), source.mosaicRepeat);
}

void drawMode7ExtbgPassDeferred8(unsigned line) {
    const u8* const raw = extbgRawLines[line].data();
    const unsigned mosaicRepeat = deferredLines[line].mosaicRepeat(bg1);
    if (mosaicRepeat == 1)
        return overlayExtbgHighPixels(frameLine8(line), raw);

    // Starts as all zeros, so that pixels without high priority stay transparent when the blocks
    // are spread.
    std::array<u8, lineWidth> pixels{};
    overlayExtbgHighPixels(pixels.data(), raw);
    copyMosaicLine8(frameLine8(line), pixels.data(), mosaicRepeat);
}

// Calls `draw(line, place)` for each line with EXTBG on which the pass shows the plane's low-priority pixels.
template <class Draw>
void forEachExtbgLine(const ScreenPass& pass, Draw draw) {
    if (pass.sixteenBit || !deferredFrame.frameUsesExtbg)
        return;
    for (unsigned line = 1; line < pass.lineCount; ++line) {
        if (!deferredLines[line].showsExtbg())
            continue;
        const ExtbgLowPlace place = extbgLowPlace(pass.draws(line, LayerBit::bg1), pass.draws(line, LayerBit::bg2));
        if (place != ExtbgLowPlace::nowhere)
            draw(line, place);
    }
}

} // namespace

i16 interpolateMode7Word(i16 current, i16 next, i16 afterNext) {
    // Also keeps the division below from dividing by zero. The shift rounds down: 5 and 8 give 6.
    if (afterNext == current)
        return static_cast<i16>((current + next) >> 1);
    // Evenly spaced words give the midpoint: 100, 120, 140 yields 100 + 400 / 40 = 110. With 100,
    // 120, 136 the change is slowing, and the result is 100 + 400 / 36 = 111. The step can reach
    // 65535, whose square does not fit in 32 bits.
    const i64 step = next - current;
    return static_cast<i16>(current + step * step / (afterNext - current));
}

void drawMode7Lines(const ScreenPass& pass) {
    if (!(deferredFrame.frameModesUsed & 1 << 7))
        return;
    for (unsigned line = 1; line < pass.lineCount; ++line) {
        if (!pass.draws(line, LayerBit::bg1) || !deferredLines[line].isMode7())
            continue;
        if (pass.sixteenBit)
            drawMode7LineDeferred16(line, pass.target(line, LayerBit::bg1));
        else if (!deferredLines[line].showsExtbg())
            drawMode7LineDeferred8(line);
    }
}

void drawExtbgLowPriority(const ScreenPass& pass) {
    forEachExtbgLine(pass, [](unsigned line, ExtbgLowPlace place) {
        if (place == ExtbgLowPlace::bg2Low)
            drawMode7LineDeferredExtbg8(line);
    });
}

void drawExtbgHighPriority(const ScreenPass& pass) {
    forEachExtbgLine(pass, [](unsigned line, ExtbgLowPlace place) {
        // The low step passed this line over, so its samples are taken now; the call after this
        // one reads them from extbgRawLines.
        if (place == ExtbgLowPlace::beforeHigh)
            drawMode7LineDeferredExtbg8(line);
        drawMode7ExtbgPassDeferred8(line);
    });
}

} // namespace tavro::deferred
