// The blitter of the 640x480 mode with 65536 colours.

#include "shell/screen/blitters.h"
#include "shell/screen/filters.h"
#include "shell/screen/line_blitter.h"

namespace tavro::screen {
namespace {

using WideRow = Row<u16, 2 * lineWidth>;

bool mmxCopies() { return options.copyMethod == CopyMethod::mmx; }

WideRow interpolatedLine(int line) { return interpolated(shownLine<u16>(line), outputFormat.card().cardHalfMask); }

// Calls show(blend with the line above, line) for every shown line but the first.
void forEachBlendedPair(auto show) {
    // `above` carries the previous row over, so each line is interpolated just once.
    WideRow above = interpolatedLine(firstShownLine);
    for (int line = firstShownLine + 1; line <= lastShownLine(); ++line) {
        const WideRow row = interpolatedLine(line);
        show(blended(above, row, outputFormat.card().cardHalfMask), row);
        above = row;
    }
}

void blitInterpolated(SecondRow second) {
    RowWriter screen = doubledOn640();
    // Without MMX copies the row's last two pixels stay unwritten: the line's last pixel and its
    // blend with itself.
    const std::size_t count = mmxCopies() ? 512 : 510;
    // Blending gives one row fewer than doubling: three shown lines make five rows, the first line
    // and then a blend and a line twice. This form leaves the half-line flags and `frameParity`
    // alone.
    if (second == SecondRow::same) {
        screen.put(interpolatedLine(firstShownLine), count);
        return forEachBlendedPair([&](const WideRow& between, const WideRow& row) {
            screen.put(between, count);
            screen.put(row, count);
        });
    }

    // takeHalfLine clears a line's flag as it reads it, so it is asked only when this form can
    // draw a half line.
    const bool halfLines = second == SecondRow::dark && !mmxCopies();
    for (int line = firstShownLine; line <= lastShownLine(); ++line) {
        if (halfLines && takeHalfLine(line)) {
            screen.putEverySecondColumn(shownLine<u16>(line), frameParity, count / 2);
            screen.skip();
        } else {
            putRows(screen, interpolatedLine(line), second, count);
        }
    }
    // Flipped after the loop, since the half lines of one picture must share a parity.
    if (halfLines)
        askForOtherHalf();
}

void blitInterpolatedToFit() {
    constexpr int linesPerExtraRow = 14; // brings the shorter picture near the screen's height
    RowWriter screen = drawPageRows(0, 1);
    int lines = 0;
    // The first line only feeds the first blend. Fourteen calls put 29 rows, the last line twice;
    // in a tall picture they put 28.
    forEachBlendedPair([&](const WideRow& between, const WideRow& row) {
        const bool extraRow = ++lines % linesPerExtraRow == 0 && !tallPicture();
        screen.put(stretched<3>(between));
        putRows(screen, stretched<3>(row), extraRow ? SecondRow::same : SecondRow::none);
    });
}

// A line in the card's layout, with the end of its left border, and with black beyond its right edge.
class FilterLine {
public:
    // The line starts one vector into the buffer, so a filter's read at -1 falls on the frame's
    // border. The right margin is never written and keeps its initial zeros, which the reads at +1
    // and +2 from the last pixel meet.
    void load(int line) {
        const WordVector border = loadLanes(frameLine16(line) - margin);
        storeLe(pixels.data(), outputFormat.vesaMode555 ? to555(border) : border);
        storeLe(&pixels[margin], shownLine<u16>(line));
    }

    [[nodiscard]] const u16* first() const { return &pixels[margin]; }

private:
    static constexpr std::size_t margin = laneCount<u16>;
    Row<u16, margin + lineWidth + margin> pixels{};
};

void blitEdgeDirected(OutputFilter filter) {
    const auto enlarge = filter == OutputFilter::twoXSai ? sai2xLine : superEagleLine;
    const SaiColourMasks masks = outputFormat.vesaMode555 ? saiColourMasks555 : saiColourMasks565;
    RowWriter screen = doubledOn640();

    std::array<FilterLine, 4> ring;
    const auto slot = [&](int line) -> FilterLine& { return ring[line % ring.size()]; };
    for (int line = firstShownLine - 1; line <= firstShownLine + 1; ++line)
        slot(line).load(line);
    for (int line = firstShownLine; line <= lastShownLine(); ++line) {
        slot(line + 2).load(line + 2);
        const RowPair rows = enlarge(
            {slot(line - 1).first(), slot(line).first(), slot(line + 1).first(), slot(line + 2).first()}, masks);
        screen.put(rows.upper);
        screen.put(rows.lower);
    }
}

void blitDoubled(SecondRow second) {
    RowWriter screen = doubledOn640();
    // putDoubledOrHalfLine has no dimmed row, so these rules draw whole lines and keep the parity.
    if (dims(second))
        return blitLines(screen, doubledLine<u16>, second);
    for (int line = firstShownLine; line <= lastShownLine(); ++line)
        putDoubledOrHalfLine<u16>(screen, line, second);
    askForOtherHalf();
}

} // namespace

// A 5:5:5 card has fewer forms: it neither dims rows nor fits the picture without interpolation, and it
// interpolates only with MMX copies, but then in the GUI as well.
void blit640x480Colours(Picture picture) {
    const bool game = picture == Picture::game;
    const bool interpolate = options.interpolationMode && (outputFormat.vesaMode555 ? mmxCopies() : game);
    const SecondRow second = outputFormat.vesaMode555 ? sameOrDark() : sameDarkOrDimmed();
    const auto [fit, centred] = options.screenScaling;

    // The first match wins: centring beats fitting, fitting beats the edge-directed filters, and
    // those beat interpolation. Fitting without MMX copies goes unblended.
    if (centred)
        blitLines(centredOn640(), shownLine<u16>);
    else if (fit && interpolate && mmxCopies())
        blitInterpolatedToFit();
    else if (fit && !outputFormat.vesaMode555)
        blitFitting640<u16>();
    else if (game && mmxCopies() && options.sixteenBitEngineMemory &&
             guiSettings.outputFilterEngine != OutputFilter::none)
        blitEdgeDirected(guiSettings.outputFilterEngine);
    else if (interpolate)
        blitInterpolated(second);
    else
        blitDoubled(second);
}

} // namespace tavro::screen
