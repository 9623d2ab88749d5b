/*
 * Builds a picture file in memory and hands it whole to replaceFile. writeScreenshot chooses the
 * form from outputFormat: PCX with the given palette when output is not 16-bit, otherwise BMP, of
 * the frame buffer or of the screen. Both BMP pictures go through encodeBmp and differ only in
 * size, colour layout and where a row comes from.
 */
#include "tools/capture/screenshot.h"

#include "base/fields.h"
#include "base/text.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "platform/files.h"
#include "shell/screen/frame_lines.h"
#include "shell/screen/row_writer.h"

namespace tavro {
namespace {

using screen::firstShownLine;

u16 pictureHeight() { return io.lastVisibleLine - firstShownLine; }

Bytes encodePcx(const DacPalette& colours) {
    constexpr u8 runMark = 0xC0;
    constexpr u8 paletteMark = 0x0C;

    // Header bytes that no put names stay 0. The puts all come before the first push_back, which
    // may move the vector's bytes.
    Bytes file(128);
    const auto put = [field = FieldWriter(file)](std::size_t offset, auto value) { field(offset, value); };
    put(0, std::array<u8, 4>{0x0A, 5, 1, 8}); // signature, version, run-length encoded, bits a pixel
    // The last column and row are inclusive, hence the 1 taken off: 224 rows give 223.
    put(8, u16{pictureWidth - 1});
    put(10, static_cast<u16>(pictureHeight() - 1));
    put(65, u8{1}); // planes
    put(66, u16{pictureWidth});

    for (int row = 0; row < pictureHeight(); ++row) {
        for (const u8 pixel : std::span(frameLine8(firstShownLine + row), pictureWidth)) {
            // 0xC5 goes out as 0xC1 0xC5 and 0x12 as itself; equal neighbours are not joined.
            if (pixel >= runMark) // would be taken for a count: it becomes a run of one
                file.push_back(runMark | 1);
            file.push_back(pixel);
        }
    }
    file.push_back(paletteMark);
    // Widens levels of 0 to 63 to 0 to 252.
    for (const u8 level : colours)
        file.push_back(level * 4);
    return file;
}

// Rows of both widths in use are whole multiples of four bytes, and need no padding.
Bytes encodeBmp(u16 width, u16 height, const CardLayout& layout, auto rowAt) {
    constexpr u32 pixelsOffset = 26;

    Bytes file(pixelsOffset);
    const auto put = [field = FieldWriter(file)](std::size_t offset, auto value) { field(offset, value); };
    put(0, bytesOf("BM"));
    put(2, pixelsOffset + 3 * width * height);
    put(10, pixelsOffset);
    put(14, u32{12});                                  // the size of the core header
    put(18, std::array<u16, 4>{width, height, 1, 24}); // ... planes, bits a pixel

    // Rows go out from the bottom up, and each pixel as blue, green, red. A 5-bit level of 31
    // becomes 248.
    for (int row = height - 1; row >= 0; --row) {
        for (const u16 pixel : rowAt(row)) {
            for (const int shift : {layout.cardBlueShift, layout.cardGreenShift, layout.cardRedShift})
                file.push_back((pixel >> shift & 31) << 3);
        }
    }
    return file;
}

// The frame buffer is 5:6:5 whatever the card.
Bytes encodePictureBmp() {
    return encodeBmp(pictureWidth, pictureHeight(), cardLayout565,
                     [](int row) { return std::span(frameLine16(firstShownLine + row), pictureWidth); });
}

Bytes encodeScreenBmp() {
    constexpr int width = 2 * pictureWidth;
    constexpr int height = 2 * normalLastLine;
    // Centres the doubled picture: one of 512 pixels in a 640-pixel mode has 64 columns on its
    // left.
    const int left = (currentScreenMode().width - width) / 2;
    return encodeBmp(width, height, outputFormat.card(), [left](int row) {
        std::array<u8, width * sizeof(u16)> bytes{};
        readScreen(screen::screenOffset(left, screen::topRow() + row), bytes);
        return std::bit_cast<std::array<u16, width>>(bytes);
    });
}

// When every name is taken, the last is used again.
std::string freeImageName(const std::string& extension) {
    constexpr int lastNumber = 999;
    std::string name = "IMAGE" + extension;
    // IMAGE is followed by IMAGE2, with no IMAGE1. IMAGE999 is taken without being tested, which
    // ends the search.
    for (int number = 2; number <= lastNumber && platform::fileExists(name); ++number)
        name = "IMAGE" + std::to_string(number) + extension;
    return name;
}

bool writeScreenshot(const DacPalette& colours) {
    if (!outputFormat.sixteenBitOutput)
        return platform::replaceFile(freeImageName(".PCX"), encodePcx(colours));
    // consumeKey comes first, so the key press is used up even in a mode of another width.
    const bool wholeScreen = consumeKey(Key::backspace) && currentScreenMode().width == 640;
    return platform::replaceFile(freeImageName(".BMP"), wholeScreen ? encodeScreenBmp() : encodePictureBmp());
}

} // namespace

void saveScreenshot(const DacPalette& colours) {
    if (!writeScreenshot(colours))
        showMessage("ECHEC SAUVE CAPTURE.");
}

} // namespace tavro
