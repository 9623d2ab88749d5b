// Lines that a game blanks, as the 8-bit screen modes show them: through the frame's one palette.
#include "platform/ports.h"
#include "platform/vga.h"
#include "settings/config.h"
#include "video/frame_buffer.h"
#include "video/output_format.h"
#include "video/palette.h"
#include "video/scene.h"
#include "video/video.h"
#include "video/windows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tavro::test {
namespace {

using Levels = std::array<u8, 3>;

constexpr Levels black{0, 0, 0};

Levels dacEntry(u8 index) {
    using namespace platform;
    writePort(VgaPort::dacReadIndex, index);
    return {readPort(VgaPort::dacData), readPort(VgaPort::dacData), readPort(VgaPort::dacData)};
}

// What the screen shows at a pixel: its index's DAC entry, after the frame's palette has gone up.
Levels shownAt(unsigned line, unsigned x) { return dacEntry(frameLine8(line)[x]); }

// Mode 1, BG1 all of tile 1, which is solid in colour 1. The backdrop is yellow, and every colour has red and blue,
// so that none can pass for black.
class BlankedLines : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        clearScene();
        options.deferredRendererEnabled = GetParam();
        outputFormat.sixteenBitOutput = false;
        for (unsigned y = 0; y < 8; ++y)
            writeVramWord(32 + y * 2, 0xFF);
        setBgMap(0, 0x40);
        for (unsigned entry = 0; entry < 1024; ++entry)
            writeVramWord(0x8000 + entry * 2, 1);
        for (unsigned index = 0; index < 256; ++index)
            setColour(index, 16 | (index % 32) << 5 | 31 << 10);
        setColour(0, 31 | 31 << 5);
        io.bgMode = 1;
        io.mainScreenLayers = LayerBit::bg1;
    }

    // What the middle of the picture shows, worked from CGRAM: colour 1 (green 1) at brightness 15.
    static constexpr Levels bg1Colour{32, 2, 62};
    static constexpr Levels backdrop{62, 62, 0};
};

TEST_P(BlankedLines, AreBlackAboveBelowAndAtBrightnessZeroWhileTheLinesBetweenKeepTheirColours) {
    // As HDMA on INIDISP writes it: blank to line 16 and from line 209, brightness 0 on line 101.
    renderFrame([](unsigned line) {
        io.forcedBlank = line <= 16 || line >= 209;
        io.screenBrightness = line == 101 ? 0 : 15;
    });
    uploadFullPalette();
    for (unsigned line = 1; line < normalLastLine; ++line) {
        const bool blanked = line <= 16 || line >= 209 || line == 101;
        for (const unsigned x : {0u, 100u, 255u})
            ASSERT_EQ(shownAt(line, x), blanked ? black : bg1Colour) << "line " << line << ", x " << x;
    }

    // Where no layer covers it, the backdrop shows between the blanked lines, and black on them.
    io.mainScreenLayers = 0;
    renderFrame([](unsigned line) { io.forcedBlank = line <= 16; });
    uploadChangedPalette();
    EXPECT_EQ(shownAt(16, 50), black);
    EXPECT_EQ(shownAt(17, 50), backdrop);
}

TEST_P(BlankedLines, LeaveThePaletteAsItWasInAFrameWithoutThem) {
    renderFrame([](unsigned line) { io.forcedBlank = line == 50; });
    uploadChangedPalette();
    EXPECT_EQ(shownAt(50, 0), black);

    // A frame with no blanked line shows every CGRAM colour, the one that stood for black included.
    renderFrame();
    uploadChangedPalette();
    for (unsigned index = 1; index < 256; ++index)
        ASSERT_EQ(dacEntry(index), (Levels{32, static_cast<u8>(index % 32 * 2), 62})) << "index " << index;
    EXPECT_EQ(dacEntry(0), backdrop);
}

// 256 colours have no colour math, so a pixel that CGWSEL clips to black is black, whatever colour math would do with
// it. Window 1 covers columns 100 to 149, on lines 40 to 59 only.
TEST_P(BlankedLines, AndPixelsClippedToBlackInEachRegionOfTheColourWindowShowBlack) {
    io.windowSelect[colourWindowIndex] = WindowSelect::enable1;
    io.fixedColour = {8, 8, 8};
    for (const u8 cgadsub : {0, 0x01, 0x41, 0xC1})
        for (unsigned region = 0; region < 4; ++region) {
            io.colourMathControl = static_cast<u8>(region << 6);
            io.colourMathSelect = cgadsub;
            renderFrame([](unsigned line) {
                const bool windowed = line >= 40 && line < 60;
                io.windowPositions = {static_cast<u8>(windowed ? 100 : 255), static_cast<u8>(windowed ? 149 : 0), 0, 0};
            });
            uploadChangedPalette();
            for (const unsigned line : {30u, 50u})
                for (const unsigned x : {0u, 99u, 100u, 149u, 150u, 255u}) {
                    const bool inWindow = line == 50 && x >= 100 && x <= 149;
                    const bool clipped = region == 3 || (region == 1 && !inWindow) || (region == 2 && inWindow);
                    ASSERT_EQ(shownAt(line, x), clipped ? black : bg1Colour)
                        << "CGWSEL " << +io.colourMathControl << ", CGADSUB " << +cgadsub << ", line " << line << ", x "
                        << x;
                }
        }

    // A frame that clips nothing shows every CGRAM colour again.
    io.colourMathControl = 0;
    renderFrame();
    uploadChangedPalette();
    for (unsigned index = 1; index < 256; ++index)
        ASSERT_EQ(dacEntry(index), (Levels{32, static_cast<u8>(index % 32 * 2), 62})) << "index " << index;
}

INSTANTIATE_TEST_SUITE_P(Renderers, BlankedLines, testing::Bool(),
                         [](const auto& info) { return info.param ? "Deferred" : "Scanline"; });

// A mode 7 plane whose colour index is a function of x alone, in a frame that blanks its top by forced blank and a
// line of its middle by brightness 0. Every colour is bright red, but for the entries that a case makes black.
struct PlaneCase {
    const char* name;
    u8 brightness;
    std::vector<std::pair<u8, u16>> otherColours; // set over the red
    u8 (*indexAt)(unsigned x);
    std::optional<u8> lost; // an entry that the picture may lose to black, when it shows all 256 and none is black
};

u16 componentLevel(u16 colour, int shift, u8 brightness) {
    return static_cast<u16>(2 * ((colour >> shift & 31) * brightness / 15));
}

const PlaneCase planeCases[] = {
    // The entry that the display's shadow uses, and the first sprite colour 0, are ordinary colours of a 256-colour
    // plane.
    {"PlaneInColoursC0AndA0WithoutABlackEntry", 15, {}, [](unsigned x) -> u8 { return x % 2 ? 0xC0 : 0xA0; }, {}},
    // The only black entries are in the picture, next to 0xC0 and the first sprite colour 0.
    {"OnlyBlackEntriesUsedByThePlane",
     15,
     {{0x05, 0}, {0x37, 0}},
     [](unsigned x) -> u8 {
         return std::array<u8, 4>{0x05, 0xC0, 0x37, 0xA0}[x % 4];
     },
     {}},
    // At brightness 7, red 2 comes out as 2 * 7 / 15 = 0: black, though not in CGRAM.
    {"BlackOnlyAtTheFramesBrightness", 7, {{0x41, 2}}, [](unsigned x) -> u8 { return x % 2 ? 0xC0 : 0xA0; }, {}},
    // Every entry is on screen and none is black: one has to go, and it is the shadow's.
    {"EveryEntryShownAndNoneBlack", 15, {}, [](unsigned x) -> u8 { return static_cast<u8>(x); }, OverlayColour::black},
};

class BlankedLinesOverAPlane : public testing::TestWithParam<std::tuple<bool, PlaneCase>> {};

TEST_P(BlankedLinesOverAPlane, AreBlackAndTheLinesBetweenShowEveryColourOfCgram) {
    const auto& [deferred, plane] = GetParam();
    clearScene();
    options.deferredRendererEnabled = deferred;
    options.gammaLevel = 0;
    outputFormat.sixteenBitOutput = false;
    // Map column c holds tile c; pixel x of tile t is index t * 8 + x, before the case's function.
    for (unsigned word = 0; word < 0x4000; ++word)
        writeVramWord(word * 2, makeWord(word % 128 % 32, plane.indexAt(word / 64 % 32 * 8 + word % 8)));
    for (unsigned index = 0; index < 256; ++index)
        setColour(index, 31);
    for (const auto& [index, colour] : plane.otherColours)
        setColour(index, colour);
    io.bgMode = 7;
    io.mode7Matrix = {.a = 0x100, .d = 0x100};
    io.mainScreenLayers = LayerBit::bg1;
    const auto blanked = [](unsigned line) { return line <= 10 || line == 150; };
    renderFrame([&](unsigned line) {
        io.forcedBlank = line <= 10;
        io.screenBrightness = line == 150 ? 0 : plane.brightness;
    });
    uploadChangedPalette();

    for (unsigned line = 1; line < normalLastLine; ++line)
        for (unsigned x = 0; x < pictureWidth; ++x) {
            const u8 index = plane.indexAt(x);
            const u16 colour = io.colour(index);
            const Levels painted{static_cast<u8>(componentLevel(colour, 0, plane.brightness)),
                                 static_cast<u8>(componentLevel(colour, 5, plane.brightness)),
                                 static_cast<u8>(componentLevel(colour, 10, plane.brightness))};
            const bool black = blanked(line) || index == plane.lost;
            ASSERT_EQ(shownAt(line, x), black ? Levels{} : painted) << "line " << line << ", x " << x;
        }
}

INSTANTIATE_TEST_SUITE_P(Renderers, BlankedLinesOverAPlane,
                         testing::Combine(testing::Bool(), testing::ValuesIn(planeCases)), [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "Deferred" : "Scanline") +
                                    std::get<1>(info.param).name;
                         });

} // namespace
} // namespace tavro::test
