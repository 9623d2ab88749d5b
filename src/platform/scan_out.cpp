// From screen memory to the monitor's picture.
#include "base/little_endian.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/vga.h"

namespace tavro::platform {

namespace {

// The top bits are repeated below, so that a full level is white.
template <int bits>
constexpr u32 widen(unsigned level) {
    // Drops the higher bits, so callers can pass a shifted word without masking it. For 5 bits, 31
    // becomes 248 | 7 = 255.
    level &= (1 << bits) - 1;
    return level << (8 - bits) | level >> (2 * bits - 8);
}

constexpr u32 rgb(u32 red, u32 green, u32 blue) { return red << 16 | green << 8 | blue; }

// The mask is applied to the index here, so the pixel loops can look up bytes of screen memory
// directly.
std::array<u32, 256> dacColours() {
    std::array<u32, 256> colours{};
    for (unsigned index = 0; index < colours.size(); ++index) {
        const auto [red, green, blue] = display.dac[index & display.dacMask];
        colours[index] = rgb(widen<6>(red), widen<6>(green), widen<6>(blue));
    }
    return colours;
}

// Fills the picture row by row from the top, asking colourAt for each pixel.
void draw(Picture& picture, int width, int height, auto colourAt) {
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    u32* pixel = picture.pixels.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *pixel++ = colourAt(x, y);
}

void scanVga(Picture& picture) {
    const auto& crtc = display.crtc;
    const int width = (crtc[0x01] + 1) * 4;
    // A number of ten bits, whose bits 8 and 9 lie in register 7, and one less than the count:
    // 0x8F with 0x02 in register 7 gives 0x18F + 1 = 400 lines, or 200 rows when each is scanned
    // twice.
    const int scanLines = (crtc[0x12] | (crtc[0x07] & 0x02) << 7 | (crtc[0x07] & 0x40) << 3) + 1;
    const int repeats = (crtc[0x09] & 0x1F) + 1;
    const int start = makeWord(crtc[0x0D], crtc[0x0C]);
    const int pitch = crtc[0x13] * 2;
    const bool planar = display.planar();
    const auto colours = dacColours();
    const auto colourAt = [&](int x, int y) {
        const u32 address = start + y * pitch + x / 4;
        // Each address covers four pixels. In planar mode x % 4 picks one of four blocks of
        // windowSize bytes; otherwise the four lie side by side. The remainder wraps the picture
        // round within its window.
        return colours[display.memory[planar ? x % 4 * Display::windowSize + address % Display::windowSize
                                             : (address * 4 + x % 4) % Display::windowSize]];
    };

    // Rows that are scanned only once leave dark lines between them.
    if (repeats == 1)
        draw(picture, width, scanLines * 2, [&](int x, int y) { return y % 2 ? 0 : colourAt(x, y / 2); });
    else
        draw(picture, width, scanLines / repeats, colourAt);
}

void scanVesa(Picture& picture) {
    // A mode must be set by the time this runs.
    const VbeMode& mode = *display.vesaMode;
    // The line length is in pixels: 800 at 16 bits is 1600 bytes.
    const std::size_t pitch = display.vesaLineLength * (mode.bitsPerPixel / 8);
    // Holds the start back far enough that the last row still ends inside the memory.
    const u8* screen =
        &display.memory[std::min<std::size_t>(display.vesaDisplayStart, display.memory.size() - pitch * mode.height)];
    const auto drawWords = [&](auto colourOf) {
        draw(picture, mode.width, mode.height,
             [&](int x, int y) { return colourOf(load16(screen + y * pitch + x * 2)); });
    };

    if (mode.bitsPerPixel == 8) {
        const auto colours = dacColours();
        draw(picture, mode.width, mode.height, [&](int x, int y) { return colours[screen[y * pitch + x]]; });
    } else if (mode.redPosition == 10) {
        // Red at bit 10 means 5 bits for each colour; otherwise green has 6.
        drawWords([](u16 word) { return rgb(widen<5>(word >> 10), widen<5>(word >> 5), widen<5>(word)); });
    } else {
        drawWords([](u16 word) { return rgb(widen<5>(word >> 11), widen<6>(word >> 5), widen<5>(word)); });
    }
}

constexpr u32 textColour(unsigned index) {
    constexpr unsigned brown = 6;
    // Bits 2, 1 and 0 are red, green and blue, and bit 3 brightens all three: 12 gives 0xFF5555.
    // Colour 6 would come out as dark yellow, so it is set apart as brown.
    const auto level = [index](unsigned bit) { return (index >> bit & 1) * 0xAA + (index >> 3) * 0x55; };
    return index == brown ? 0xAA5500 : rgb(level(2), level(1), level(0));
}

void scanText(Picture& picture) {
    // Built on the first call and kept, since every pixel looks into it.
    static const auto font = [] {
        std::array<std::array<u8, 16>, 256> glyphs{};
        for (unsigned character = 0; character < glyphs.size(); ++character)
            glyphs[character] = textGlyph(static_cast<u8>(character));
        return glyphs;
    }();
    // Lit and dark for 270 ms each, by the emulated clock.
    const bool cursorLit = now() / std::chrono::milliseconds(270) % 2 == 0;
    draw(picture, TextScreen::columns * 8, TextScreen::rows * 16, [&](int x, int y) {
        const TextCell cell = textScreen.cells[y / 16][x / 8];
        const bool cursor =
            cursorLit && y / 16 == textScreen.cursorRow && x / 8 == textScreen.cursorColumn && y % 16 >= 14;
        // The leftmost pixel is a glyph row's top bit. The cursor fills the cell's last two rows.
        const bool ink = cursor || (font[cell.character][y % 16] << x % 8 & 0x80);
        // Attribute 0x1E is ink 14 on background 1; its top bit is not used.
        return textColour(ink ? cell.attribute & 15 : cell.attribute >> 4 & 7);
    });
}

} // namespace

void scanOut(Picture& picture) {
    switch (display.kind) {
    // The console has no picture here, so the result is empty.
    case Display::Kind::console: picture = {}; break;
    case Display::Kind::text: scanText(picture); break;
    case Display::Kind::vga: scanVga(picture); break;
    case Display::Kind::vesa: scanVesa(picture); break;
    }
}

} // namespace tavro::platform
