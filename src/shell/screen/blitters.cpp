/*
 * Copies a finished frame to the screen in the chosen video mode. `blitFrameForMode` picks the
 * blitter by mode number, and the blitter settles position, enlargement and what goes into the
 * second row of a doubled line. For the deferred renderer's game pictures some modes also consult
 * the records of each line and the sub-screen plane, which supplies the odd columns of hi-res
 * lines or the rows between Mode 7 lines.
 */
#include "shell/screen/blitters.h"

#include "platform/vga.h"
#include "shell/screen/crosshair.h"
#include "shell/screen/filters.h"
#include "shell/screen/line_blitter.h"
#include "shell/screen/osd.h"
#include "video/deferred/deferred.h"
#include "video/deferred/line_state.h"

namespace tavro::screen {
namespace {

// ---- What the deferred renderer adds to an 8-bit picture ----

bool lineRecordsApply(Picture picture) { return picture == Picture::game && deferredRendererInUse(); }

Row<u8, lineWidth> subPlaneLine(int line) { return loadLe<Row<u8, lineWidth>>(frameLine8(line, Plane::subScreen)); }

bool hasInBetweenLine(int line) {
    const DeferredLineState& state = deferredLines[line];
    // The extra row lies halfway to the next line, so that one must be Mode 7 as well. This reads
    // the record behind the last shown line too.
    const bool plainMode7 = state.isMode7() && !state.showsExtbg() && state.mosaicRepeat(0) == 1;
    return mode7InBetweenLines && plainMode7 && deferredLines[line + 1].isMode7();
}

// A hi-res line has its odd columns in the sub plane.
Row<u8, 2 * lineWidth> wideDeferredLine(int line) {
    return deferredLines[line].isHiRes() ? interleaved(shownLine<u8>(line), subPlaneLine(line)) : doubledLine<u8>(line);
}

// Two rows for each line: this frame's field alone, or the line and the one halfway to the next, or the line twice.
void blitDeferredRowPairs(RowWriter screen, auto rowOf, auto inBetweenRowOf) {
    for (int line = firstShownLine; line <= lastShownLine(); ++line) {
        // The odd field skips the first row of its pair and fills the second; the even field fills
        // the first. With the flag clear, an interlaced line gets no such treatment and goes on to
        // the cases below.
        if (deferredFrameDrawn && deferredLines[line].interlaced()) {
            const bool lowerField = io.interlaceField & 1;
            if (lowerField)
                screen.skip();
            putRows(screen, rowOf(line), lowerField ? SecondRow::none : SecondRow::dark);
        } else if (hasInBetweenLine(line)) {
            screen.put(rowOf(line));
            screen.put(inBetweenRowOf(line));
        } else {
            putRows(screen, rowOf(line), SecondRow::same);
        }
    }
}

// ---- The modes ----

// Each of the four planes holds every fourth pixel. The picture is drawn on the hidden page, which is then shown.
void blitPlanar320x240() {
    constexpr u8 mapMask = 0x02, startAddressHigh = 0x0C, startAddressLow = 0x0D;
    constexpr int bytesPerRow = 80;
    constexpr u16 pageSize = bytesPerRow * 240;
    static u16 page = 0;
    // Alternates between 0 and 80 * 240 = 19200; the first call draws at 19200.
    page = pageSize - page;

    for (int plane = 0; plane < 4; ++plane) {
        const auto planeRow = [plane](int line) {
            const u8* pixels = frameLine8(line) + plane;
            Row<u8, lineWidth / 4> row;
#pragma GCC unroll 16
            for (std::size_t x = 0; x < row.size(); ++x)
                row[x] = pixels[4 * x];
            return row;
        };
        // The mask must be set before the copy, since the four planes share the same addresses.
        // The picture starts 32 pixels in, which is 8 bytes, as one address stands for four
        // pixels.
        writeVgaRegister(platform::VgaPort::sequencer, mapMask, 1 << plane);
        blitLines(RowWriter(platform::vgaMemory(), page + topRow() * bytesPerRow + 32 / 4, bytesPerRow), planeRow);
    }
    writeVgaRegister(platform::VgaPort::crtc, startAddressHigh, highByte(page));
    // The low byte is 0 for both pages (19200 is 0x4B00), so the high byte alone makes the change.
    writeVgaRegister(platform::VgaPort::crtc, startAddressLow, lowByte(page));
}

template <class Pixel>
void blit320x240() {
    if (options.screenScaling.fullScreen)
        blitLines(drawPageRows(0, topRow()), lineFitting320<Pixel>);
    else
        copyLines<Pixel>(drawPageRows(32, topRow()));
}

// The deferred renderer's 16-bit picture gets its colours only now, and so does the crosshair.
Row<u16, lineWidth> composedLine(int line) {
    Row<u16, lineWidth> row;
    composeDeferredLine16(line, overlaysDrawn.needTextColoursOn(line), row);
    // Comes after composing, which fills the row. The colour is all five bits of red: a shift of
    // 11 gives 0xF800.
    if (overlaysDrawn.crosshair)
        drawCrosshairLine(line, row.data(), static_cast<u16>(31 << outputFormat.card().cardRedShift));
    return row;
}

// This picture is never stretched, but one that was (a menu, the other renderer's) must not stay on either side of it.
void blitComposed320x240() {
    if (options.screenScaling.fullScreen)
        blitLines(drawPageRows(0, topRow()), [](int) { return Row<u16, 320>{}; });
    blitLines(drawPageRows(32, topRow()), composedLine);
}

void blitEagleFrame() {
    RowWriter screen = doubledOn640();
    screen.put(doubledLine<u8>(firstShownLine));
    // Starting one line in, with a plain row at each end, gives 1 + 2(n - 1) + 1 = 2n rows for n
    // lines. The line after the last shown one is read too, so the frame must hold it.
    for (int line = firstShownLine + 1; line <= lastShownLine(); ++line) {
        screen.put(eagleRow(frameLine8(line), frameLine8(line + 1)));
        screen.put(eagleRow(frameLine8(line + 1), frameLine8(line)));
    }
    screen.put(doubledLine<u8>(lastShownLine() + 1));
}

// The options are tried in a fixed order, so a small screen wins over a full one, and either wins
// over interpolation.
void blit640x480Indices(Picture picture) {
    if (options.screenScaling.smallScreen) {
        outputFormat.hiResOutputLevel = 0;
        return blitLines(centredOn640(), shownLine<u8>);
    }
    if (options.screenScaling.fullScreen)
        return blitFitting640<u8>();
    if (options.interpolationMode) {
        outputFormat.hiResOutputLevel = 0;
        return blitEagleFrame();
    }

    RowWriter screen = doubledOn640();
    const SecondRow second = sameOrDark();
    outputFormat.hiResOutputLevel = second == SecondRow::dark ? 2 : 1;
    if (!lineRecordsApply(picture)) {
        for (int line = firstShownLine; line <= lastShownLine(); ++line)
            putDoubledOrHalfLine<u8>(screen, line, second);
    } else if (second == SecondRow::dark) {
        blitLines(screen, wideDeferredLine, second);
    } else if (deferredFrameDrawn) {
        blitDeferredRowPairs(screen, wideDeferredLine, [](int line) { return doubled(subPlaneLine(line)); });
    } else {
        blitLines(screen, doubledLine<u8>, second);
    }
    // Cleared so that another blit before the flag is set again doubles the lines plainly, without
    // fields or in-between rows.
    deferredFrameDrawn = false;
    askForOtherHalf();
}

// So many lines in a hundred are shown twice, which makes 382 rows of either height of picture.
void forEachLineOn384Rows(auto show) {
    const int step = tallPicture() ? 61 : 72;
    int counter = 0;
    for (int line = firstShownLine; line <= lastShownLine(); ++line) {
        // With a step of 72 the counter goes 0, 28, 56, 84, 12: three lines are shown twice and
        // the fourth once. After each line it is back between 0 and 99.
        counter -= step;
        const bool repeated = counter < 0;
        if (repeated)
            counter += 100;
        show(line, repeated ? SecondRow::same : SecondRow::none);
    }
}

template <class Pixel>
void blit512x384() {
    RowWriter screen = drawPageRows(0, 0);
    forEachLineOn384Rows([&](int line, SecondRow second) { putDoubledOrHalfLine<Pixel>(screen, line, second); });
    askForOtherHalf();
}

void blit512x384Indices(Picture picture) {
    // The flag is read and cleared before the test below, so a GUI picture uses it up too.
    const auto rowOf = std::exchange(deferredFrameDrawn, false) ? wideDeferredLine : doubledLine<u8>;
    if (!lineRecordsApply(picture))
        return blit512x384<u8>();
    RowWriter screen = drawPageRows(0, 0);
    forEachLineOn384Rows([&](int line, SecondRow second) { putRows(screen, rowOf(line), second); });
}

void blitBanked640x480() {
    const BankedRowWriter screen(64, topRow());
    if (options.screenScaling.smallScreen)
        blitLines(screen, shownLine<u16>);
    else
        blitLines(screen, doubledLine<u16>, sameOrDark());
}

void blit320x480Indices(Picture picture) {
    const RowWriter screen = drawPageRows(32, topRow());
    // Columns are not doubled here, so hi-res lines show only their even ones, and the sub plane
    // serves just for in-between rows.
    if (lineRecordsApply(picture) && sameOrDark() == SecondRow::same)
        blitDeferredRowPairs(screen, shownLine<u8>, subPlaneLine);
    else
        blitLines(screen, shownLine<u8>, sameOrDark());
}

} // namespace

void blitFrameForMode(Picture picture) {
    // The exchange stands first so that it runs for every picture and mode; behind the `&&`, a GUI
    // picture would leave the flag set.
    const bool composed = std::exchange(deferredFrameReady, false) && lineRecordsApply(picture);
    switch (options.videoModeIndex) {
    case 0: return blitPlanar320x240();
    case 1: return copyLines<u8>(RowWriter(platform::vgaMemory(), 256 * (tallPicture() ? 9 : 17), 256));
    // A row is 256 bytes, so the picture starts 17 rows down, or 9 for a tall one.
    case 2: return blit320x240<u8>();
    case 3: return composed ? blitComposed320x240() : blit320x240<u16>();
    case 4: return blit640x480Indices(picture);
    case 5: return blit640x480Colours(picture);
    case 6: return blit512x384Indices(picture);
    case 7: return blit512x384<u16>();
    case 8: return blitBanked640x480();
    case 9: return blit320x480Indices(picture);
    case 10: return blitLines(drawPageRows(32, topRow()), shownLine<u16>, sameDarkOrDimmed());
    }
}

} // namespace tavro::screen
