#include "video/blanked_lines.h"

#include "core/io/display_registers.h"
#include "core/io/io_state.h"
#include "video/frame_buffer.h"
#include "video/main_screen_clip.h"
#include "video/pixel_line.h"

#include <algorithm>
#include <optional>

namespace tavro {
namespace {

// The colour 0 of the sprite palettes that the display leaves alone. No sprite draws it, and no background of 4 or
// 16 colours: only one of 256 colours can show it, so these are the likeliest to be free.
constexpr u8 spriteColourZeros[] = {0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0};

// The display paints its text and the light gun's sight in these; entry 0 goes up as the backdrop.
constexpr bool mayBeChosen(unsigned index) {
    return index != 0 && index != OverlayColour::white && index != OverlayColour::red;
}

// As the upload converts it. The -v8 switch's reduction, which the upload makes first, can only turn more entries
// black, and those are passed over.
bool showsBlack(u8 index) {
    const u16 colour = io.colour(index);
    return std::ranges::all_of(std::array{0, 5, 10}, [colour](int shift) {
        return atBrightness(colour >> shift & 31, palette.frameMaxBrightness) == 0;
    });
}

template <class Fits>
std::optional<u8> firstEntry(Fits fits) {
    for (const u8 index : spriteColourZeros)
        if (fits(index))
            return index;
    for (unsigned index = 0; index < 256; ++index)
        if (mayBeChosen(index) && fits(static_cast<u8>(index)))
            return static_cast<u8>(index);
    return std::nullopt;
}

std::bitset<256> entriesShown(unsigned lineCount, bool subPlaneShown) {
    std::bitset<256> shown;
    const auto take = [&shown](const u8* pixels) {
        for (unsigned x = 0; x < lineWidth; ++x)
            shown.set(pixels[x]);
    };
    // Line 0 is never shown, and the deferred renderer may have nothing of this frame's in it.
    for (unsigned line = 1; line < lineCount; ++line) {
        if (palette.blankedLines.test(line))
            continue;
        take(frameLine8(static_cast<int>(line)));
        if (subPlaneShown)
            take(frameLine8(static_cast<int>(line), Plane::subScreen));
    }
    return shown;
}

void drawBlankedLine8(u8* line) { std::fill_n(line, lineWidth, palette.blankedLineIndex); }

void drawClippedPixels8(u8* line, const std::bitset<lineWidth>& clipped) {
    for (unsigned x = 0; x < lineWidth; ++x)
        if (clipped.test(x))
            line[x] = palette.blankedLineIndex;
}

u8 chooseBlankedLineIndex(unsigned lineCount, bool subPlaneShown) {
    if (const std::optional<u8> black = firstEntry(showsBlack))
        return *black;
    const std::bitset<256> shown = entriesShown(lineCount, subPlaneShown);
    // A picture that shows every entry loses one of them; the display's shadow is black anyway.
    return firstEntry([&shown](u8 index) { return !shown.test(index); }).value_or(OverlayColour::black);
}

} // namespace

void drawBlankedLines8(unsigned lineCount, bool bothPlanes, bool subPlaneShown) {
    if (!palette.frameHasBlankedLine)
        return;
    palette.blankedLineIndex = chooseBlankedLineIndex(lineCount, subPlaneShown);
    for (unsigned line = 0; line < lineCount; ++line) {
        // For the screens that show a line's sub plane as its second row or its odd columns, both planes.
        const auto draw = [&](auto drawLine) {
            drawLine(frameLine8(static_cast<int>(line)));
            if (bothPlanes)
                drawLine(frameLine8(static_cast<int>(line), Plane::subScreen));
        };
        if (palette.blankedLines.test(line))
            draw(drawBlankedLine8);
        else if (lineIsClipped(line))
            draw([line](u8* pixels) { drawClippedPixels8(pixels, clippedLines.pixels[line]); });
    }
}

} // namespace tavro
