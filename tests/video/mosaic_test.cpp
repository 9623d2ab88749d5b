// Vertical mosaic, in each renderer and depth that draws it: which line of the picture every line shows.
#include "settings/config.h"
#include "video/frame_buffer.h"
#include "video/mode7.h"
#include "video/output_format.h"
#include "video/scene.h"
#include "video/video.h"

#include <gtest/gtest.h>

namespace tavro::test {
namespace {

struct Road {
    const char* name;
    bool deferred, sixteenBits;
};

// The deferred renderer draws no mosaic in 16 bits.
constexpr Road roads[] = {
    {"scanline, 8 bits", false, false}, {"scanline, 16 bits", false, true}, {"deferred, 8 bits", true, false}};
constexpr unsigned blockSizes[] = {2, 7, 16};

// The picture is the same all along a line, and its colour index tells the row it comes from. Index i has green i / 16
// and blue i % 16, which both depths show.
class VerticalMosaic : public testing::Test {
protected:
    void SetUp() override {
        clearScene();
        for (unsigned index = 0; index <= 128; ++index)
            setColour(index, index / 16 << 5 | index % 16 << 10);
    }

    static void drawOn(const Road& road) {
        options.deferredRendererEnabled = road.deferred;
        outputFormat.sixteenBitOutput = road.sixteenBits;
        renderFrame();
    }

    static unsigned indexShownOn(unsigned line, const Road& road) {
        if (!road.sixteenBits)
            return frameLine8(line)[100];
        const u16 colour = frameLine16(line)[100];
        return (colour >> 6 & 31) * 16 + (colour & 31);
    }

    // The blocks start at the picture's first line: 1 to n, n + 1 to 2n, ...
    static unsigned firstLineOfBlock(unsigned line, unsigned size) { return (line - 1) / size * size + 1; }

    template <class Expected>
    static void expectLines(const Road& road, unsigned size, Expected indexOfSourceLine) {
        for (unsigned line = 1; line < normalLastLine; ++line)
            ASSERT_EQ(indexShownOn(line, road), indexOfSourceLine(firstLineOfBlock(line, size)))
                << road.name << ", blocks of " << size << ", line " << line;
    }
};

TEST_F(VerticalMosaic, ABackgroundBlockShowsItsFirstLineFromLineOneOn) {
    // Mode 1. Row y of tile 1 has colour y % 8 + 1, and map row r takes palette r % 8.
    for (unsigned y = 0; y < 8; ++y) {
        writeVramWord(32 + y * 2, ((y + 1) & 1 ? 0xFF : 0) | ((y + 1) & 2 ? 0xFF00 : 0));
        writeVramWord(48 + y * 2, ((y + 1) & 4 ? 0xFF : 0) | ((y + 1) & 8 ? 0xFF00 : 0));
    }
    setBgMap(0, 0x40);
    for (unsigned entry = 0; entry < 1024; ++entry)
        writeVramWord(0x8000 + entry * 2, 1 | (entry / 32 % 8) << 10);
    io.bgMode = 1;
    io.mainScreenLayers = io.mosaicEnable = LayerBit::bg1;

    const auto indexOfRow = [](unsigned y) { return y / 8 % 8 * 16 + y % 8 + 1; };
    for (const Road& road : roads) {
        for (const unsigned size : blockSizes) {
            io.mosaicSize = size - 1;
            io.bgVScroll[0] = 0;
            drawOn(road);
            expectLines(road, size, indexOfRow);
            io.bgVScroll[0] = 5;
            drawOn(road);
            expectLines(road, size, [&](unsigned line) { return indexOfRow(line + 5); });
        }
    }
}

TEST_F(VerticalMosaic, AMode7BlockShowsItsFirstLineAndIsFlippedAsThatLine) {
    // The plane is unscaled. Map row ty names tile ty % 16, whose row py has colour 8 * tile + py + 1: plane row y has
    // colour y % 128 + 1.
    for (unsigned address = 0; address < vramSize; address += 2) {
        const unsigned tile = address / 128, row = address % 128 / 16;
        const u8 pixel = tile < 16 ? tile * 8 + row + 1 : 0;
        writeVramWord(address, makeWord(address / 256 % 16, pixel));
    }
    io.bgMode = 7;
    io.mode7Matrix = {.a = 0x100, .d = 0x100};
    io.mainScreenLayers = io.mosaicEnable = LayerBit::bg1;

    for (const Road& road : roads) {
        for (const unsigned size : blockSizes) {
            io.mosaicSize = size - 1;
            io.mode7Settings = 0;
            drawOn(road);
            expectLines(road, size, [](unsigned line) { return line % 128 + 1; });

            // The flip turns line l into 261 - l, or into 260 - l in 16 bits.
            io.mode7Settings = M7sel::flipY;
            drawOn(road);
            const unsigned flipsAbout = road.sixteenBits ? 260 : 261;
            expectLines(road, size, [&](unsigned line) { return (flipsAbout - line) % 128 + 1; });
        }
    }
}

} // namespace
} // namespace tavro::test
