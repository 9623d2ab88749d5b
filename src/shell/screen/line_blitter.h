// The body that most blitters share: each shown line becomes a row, and a rule says what the row below it shows.
#pragma once

#include "settings/config.h"
#include "settings/gui_settings.h"
#include "shell/screen/frame_lines.h"
#include "shell/screen/row_writer.h"
#include "video/video.h"

namespace tavro::screen {

enum class SecondRow { none, same, dark, threeQuarters, half };

// The rule of the modes that know only full scanlines, and that of the modes that can also dim a row.
[[nodiscard]] inline SecondRow sameOrDark() {
    return options.scanlineMode == ScanlineMode::full ? SecondRow::dark : SecondRow::same;
}

[[nodiscard]] inline SecondRow sameDarkOrDimmed() {
    switch (options.scanlineMode) {
    case ScanlineMode::quarter: return SecondRow::threeQuarters;
    case ScanlineMode::half: return SecondRow::half;
    default: return sameOrDark();
    }
}

[[nodiscard]] inline bool dims(SecondRow rule) { return rule == SecondRow::threeQuarters || rule == SecondRow::half; }

template <std::size_t width>
[[nodiscard]] Row<u16, width> dimmed(const Row<u16, width>& row, SecondRow rule) {
    const auto half = [mask = outputFormat.card().cardHalfMask](WordVector pixels) { return halved(pixels, mask); };
    const auto threeQuarters = [=](WordVector pixels) { return half(pixels) + half(half(pixels)); };
    return rule == SecondRow::half ? mapColours<width>(half, row.data()) : mapColours<width>(threeQuarters, row.data());
}

template <class Pixel, std::size_t width>
void putRows(auto& screen, const Row<Pixel, width>& row, SecondRow second, std::size_t count = width) {
    screen.put(row, count);
    if (second == SecondRow::same)
        screen.put(row, count);
    else if (second == SecondRow::dark)
        screen.skip();
    else if constexpr (sizeof(Pixel) == 2) {
        if (dims(second))
            screen.put(dimmed(row, second), count);
    }
}

// `rowOf` makes the row of a line, given its number.
void blitLines(auto screen, auto rowOf, SecondRow second = SecondRow::none) {
    for (int line = firstShownLine, last = lastShownLine(); line <= last; ++line)
        putRows(screen, rowOf(line), second);
}

// Each shown line once. Where the card takes the frame's own pixels they go to the screen straight from the frame.
template <class Pixel>
void copyLines(RowWriter screen) {
    if (!cardTakesStoredPixels<Pixel>())
        return blitLines(screen, shownLine<Pixel>);
    for (int line = firstShownLine, last = lastShownLine(); line <= last; ++line)
        screen.putPixels<lineWidth>(storedLine<Pixel>(line));
}

template <class Pixel>
[[nodiscard]] Row<Pixel, 2 * lineWidth> doubledLine(int line) {
    return doubled(shownLine<Pixel>(line));
}

template <class Pixel>
[[nodiscard]] Row<Pixel, 320> lineFitting320(int line) {
    return stretched<0>(shownLine<Pixel>(line));
}

template <class Pixel>
[[nodiscard]] Row<Pixel, 640> lineFitting640(int line) {
    return stretched<3>(doubledLine<Pixel>(line));
}

// The scanline renderer draws the two halves of a 512-pixel line in alternate frames, and they meet on the screen.
// They cannot when every frame has a page of its own.
[[nodiscard]] inline bool takeHalfLine(int line) {
    return !guiSettings.tripleBuffering && std::exchange(hiResHalfLine[line], false);
}

inline void askForOtherHalf() {
    if (!guiSettings.tripleBuffering)
        frameParity = !frameParity;
}

// Not for the rules that dim.
template <class Pixel>
void putDoubledOrHalfLine(RowWriter& screen, int line, SecondRow second) {
    if (!takeHalfLine(line))
        return putRows(screen, doubledLine<Pixel>(line), second);

    const auto pixels = shownLine<Pixel>(line);
    screen.putEverySecondColumn(pixels, frameParity);
    if (second == SecondRow::same)
        screen.putEverySecondColumn(pixels, frameParity);
    else if (second == SecondRow::dark)
        screen.skip();
}

// Where the pictures of the 640x480 modes begin.
[[nodiscard]] inline RowWriter centredOn640() { return drawPageRows(192, 120 + topRow()); }
[[nodiscard]] inline RowWriter doubledOn640() { return drawPageRows(64, topRow()); }

template <class Pixel>
void blitFitting640() {
    blitLines(drawPageRows(0, topRow()), lineFitting640<Pixel>, sameOrDark());
}

} // namespace tavro::screen
