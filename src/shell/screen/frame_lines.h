// The frame buffer as the blitters see it. They only read it, so a picture can be shown any number of times.
#pragma once

#include "core/io/io_state.h"
#include "shell/screen/pixel_rows.h"
#include "video/frame_buffer.h"
#include "video/output_format.h"

namespace tavro::screen {

// Line 0 and the last visible line are never shown.
inline constexpr int firstShownLine = 1;
[[nodiscard]] inline int lastShownLine() { return io.lastVisibleLine - 2; }

[[nodiscard]] inline bool tallPicture() { return io.lastVisibleLine == overscanLastLine; }

// The screen row of the picture's top in most modes.
[[nodiscard]] inline int topRow() { return tallPicture() ? 0 : 8; }

// Whether the card takes the frame's pixels as they are stored.
template <class Pixel>
[[nodiscard]] bool cardTakesStoredPixels() {
    return sizeof(Pixel) == 1 || !outputFormat.vesaMode555;
}

template <class Pixel>
[[nodiscard]] const Pixel* storedLine(int line) {
    if constexpr (sizeof(Pixel) == 1)
        return frameLine8(line);
    else
        return frameLine16(line);
}

// The picture's pixels of a line, in the card's layout.
template <class Pixel>
[[nodiscard]] Row<Pixel, lineWidth> shownLine(int line) {
    if constexpr (sizeof(Pixel) == 1)
        return loadLe<Row<u8, lineWidth>>(frameLine8(line));
    else if (outputFormat.vesaMode555)
        return mapColours<lineWidth>(to555, frameLine16(line));
    else
        return loadLe<Row<u16, lineWidth>>(frameLine16(line));
}

} // namespace tavro::screen
