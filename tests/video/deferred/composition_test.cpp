/*
 * Checks how deferred frames become 16-bit colours once line palettes, brightness, colour math and
 * the overlay are applied. A test sets registers and colours, renders a frame, and then reads
 * single pixels back through shown, which composes the requested line anew on every call. The
 * frame must be rendered first, and the output format must not change in between, because shown
 * decodes the pixel by it. The four stripes let one line cover BG1 and BG2 overlapping, each
 * alone, and the bare backdrop.
 */
#include "support/rgb.h"
#include "video/deferred/deferred_scene.h"

#include <algorithm>

namespace tavro::test {
namespace {

// Four stripes of eight pixels: BG1 over BG2, BG1 alone, BG2 alone, neither.
class DeferredComposition : public DeferredScene {
protected:
    // Channels run from 0 to 31. The reds of front and back add up to 36, so an unhalved sum must
    // saturate.
    static constexpr Rgb backdrop{2, 4, 6}, front{20, 10, 4}, back{16, 2, 8};

    DeferredComposition() {
        outputFormat.sixteenBitOutput = true;
        // The sub screen becomes the second operand; where nothing is drawn on it, the fixed
        // colour takes its place.
        io.colourMathControl = Cgwsel::addSubScreen;
        fillMap(0, [](unsigned column, unsigned) { return column % 4 < 2 ? Tile::solid : Tile::blank; });
        fillMap(1, [](unsigned column, unsigned) { return column % 2 ? Tile::blank : withPalette(Tile::solid, 1); });
        paint(0, backdrop);
        paint(1, front);
        paint(17, back);
    }

    // Nothing is masked, so a channel above 31 would spill into the next field.
    static void paint(u8 index, Rgb colour) { setColour(index, colour.red | colour.green << 5 | colour.blue << 10); }

    static Rgb shown(unsigned line, unsigned x, bool overlayShown = false) {
        std::array<u16, pictureWidth> row;
        composeDeferredLine16(line, overlayShown, row);
        const int pixel = row[x];
        if (outputFormat.vesaMode555)
            return {pixel >> 10 & 31, pixel >> 5 & 31, pixel & 31};
        // Green has six bits in this layout; shifting by 6 drops the lowest, so both layouts
        // compare on the same scale.
        return {pixel >> 11, pixel >> 6 & 31, pixel & 31};
    }

    static std::vector<Rgb> stripes(unsigned line) {
        return {shown(line, 0), shown(line, 8), shown(line, 16), shown(line, 24)};
    }
};

// On a 5:5:5 card colour math keeps every bit of each field, as on the host's layout. The colours are worked by hand.
TEST_F(DeferredComposition, BlendsEachLineAsItsRegistersSay) {
    outputFormat.vesaMode555 = true;
    constexpr FixedColour black{}, grey{6, 6, 6};
    const struct {
        const char* name;
        u8 mainLayers, subLayers, select;
        FixedColour fixed;
        // One colour for each stripe. In "half add" the reds 20 and 16 make 36 and are halved to
        // 18; clamping first would give 15. In "half subtract" blue, 4 less 8, stops at 0 before
        // the halving.
        std::vector<Rgb> expected;
    } bands[] = {
        {"no math", 1, 2, 0x80, grey, {front, front, backdrop, backdrop}}, // the sub screen never shows
        // Nothing is drawn on the sub screen: the fixed colour is subtracted, not halved.
        {"backdrop only", 1, 0, 0xE0, grey, {front, front, {0, 0, 0}, {0, 0, 0}}},
        {"backdrop and the sub screen", 1, 2, 0x60, grey, {front, front, {9, 3, 7}, {8, 10, 12}}},
        {"add", 1, 2, 0x21, grey, {{31, 12, 12}, {26, 16, 10}, {18, 6, 14}, {8, 10, 12}}},
        // Halved only over BG2; the fixed colour is added whole.
        {"half add", 1, 2, 0x61, grey, {{18, 6, 6}, {26, 16, 10}, {9, 3, 7}, {8, 10, 12}}},
        {"half add on black", 1, 2, 0x61, black, {{18, 6, 6}, front, {9, 3, 7}, backdrop}},
        {"subtract", 1, 2, 0xA1, grey, {{4, 8, 0}, {14, 4, 0}, {0, 2, 0}, {0, 0, 0}}},
        {"half subtract", 1, 2, 0xE1, grey, {{2, 4, 0}, {14, 4, 0}, {0, 1, 0}, {0, 0, 0}}},
        {"one of two layers", 3, 0, 0x02, grey, {front, front, {22, 8, 14}, backdrop}},
        {"a layer on both screens", 3, 2, 0x01, grey, {{31, 12, 12}, {26, 16, 10}, back, backdrop}},
    };
    renderFrame([&](unsigned line) {
        const auto& band = bands[line / 23];
        io.mainScreenLayers = band.mainLayers;
        io.subScreenLayers = band.subLayers;
        io.colourMathSelect = band.select;
        io.fixedColour = band.fixed;
    });
    ASSERT_TRUE(deferredFrameReady);
    for (unsigned line = 1; line < 223; ++line)
        ASSERT_EQ(stripes(line), bands[line / 23].expected) << bands[line / 23].name << ", line " << line;
}

TEST_F(DeferredComposition, BlackAndTheBackdropAddUpWithoutLosingABit) {
    io.colourMathSelect = LayerBit::backdrop;
    renderFrame([](unsigned line) {
        paint(0, line < 100 ? Rgb{1, 3, 5} : Rgb{});
        io.fixedColour = line < 100 ? FixedColour{} : FixedColour{7, 7, 7};
    });
    EXPECT_EQ(shown(50, 24), (Rgb{1, 3, 5}));
    EXPECT_EQ(shown(150, 24), (Rgb{7, 7, 7}));
}

TEST_F(DeferredComposition, AFrameWithoutColourMathLeavesOutTheSubScreen) {
    io.subScreenLayers = LayerBit::bg2;
    renderFrame();
    // BG2 is on the sub screen alone, so the third stripe shows the backdrop and not BG2's colour.
    EXPECT_EQ(stripes(50), (std::vector{front, front, backdrop, backdrop}));
}

// The sixth bit of green takes no part: (20, 10, 4) less (16, 2, 8), and the same halved.
TEST_F(DeferredComposition, SubtractsOnACardWithSixBitsOfGreen) {
    io.subScreenLayers = LayerBit::bg2;
    renderFrame([](unsigned line) { io.colourMathSelect = line < 100 ? 0x81 : 0xC1; });
    EXPECT_EQ(shown(50, 0), (Rgb{4, 8, 0}));
    EXPECT_EQ(shown(150, 0), (Rgb{2, 4, 0}));
}

TEST_F(DeferredComposition, ABlockTakesPartInColourMathAsItsFirstLineDoes) {
    io.mainScreenLayers |= LayerBit::obj;
    io.subScreenLayers = LayerBit::bg2;
    renderFrame([](unsigned line) { io.colourMathSelect = line < 20 ? LayerBit::obj : LayerBit::bg1; });
    EXPECT_EQ(shown(23, 0), front);
    EXPECT_EQ(shown(24, 0), (Rgb{31, 12, 12}));

    // But no block is formed where colour math begins.
    renderFrame([](unsigned line) { io.colourMathSelect = line < 20 ? 0 : LayerBit::bg1; });
    EXPECT_EQ(shown(19, 0), front);
    EXPECT_EQ(shown(20, 0), (Rgb{31, 12, 12}));
}

TEST_F(DeferredComposition, AFrameDrawnAgainAfterAMenuIsTheSame) {
    io.mainScreenLayers |= LayerBit::obj;
    io.subScreenLayers = LayerBit::bg2;
    io.colourMathSelect = LayerBit::bg1 | LayerBit::backdrop;
    renderFrame();
    for (const u8 leftByTheMenu : {0, 1}) {
        // Spoils the indices that the first render left, so the second pass has to rebuild the
        // picture from what was recorded for the frame.
        std::ranges::fill(frameBufferBytes(), leftByTheMenu);
        renderFrameDeferred();
        EXPECT_EQ(stripes(50), (std::vector<Rgb>{{31, 12, 12}, front, {18, 6, 14}, backdrop}));
    }
}

TEST_F(DeferredComposition, OnlySpritePalettesFromFourUpAreBlended) {
    io.mainScreenLayers = LayerBit::obj;
    io.colourMathSelect = LayerBit::obj;
    io.fixedColour = {2, 2, 2};
    // The sprites meet between x 10 and 11. Palettes 3 and 4 put their colour 1 at 0xB1 and 0xC1,
    // which hold the same colour, so just the palette number can make the two pixels differ.
    setSprite(0, 3, 49, Tile::solid, 3 << 1);
    setSprite(1, 11, 49, Tile::solid, 4 << 1);
    paint(0xB1, front);
    paint(0xC1, front);
    renderFrame();
    EXPECT_EQ(shown(50, 10), front);
    EXPECT_EQ(shown(50, 11), (Rgb{22, 12, 6}));
}

TEST_F(DeferredComposition, EveryLineKeepsItsOwnPaletteAsTheRingGoesRound) {
    for (int frame = 0; frame < 5; ++frame) {
        outputFormat.vesaMode555 = frame == 3;
        // Red and green together name the line and blue the frame, so a palette taken from another
        // line or left from an earlier frame would show.
        const auto colourOf = [frame](int line) { return Rgb{line % 32, line / 32, frame}; };
        renderFrame([&](unsigned line) {
            paint(1, colourOf(line));
            io.screenBrightness = line == 31 ? 7 : 15;
        });
        for (int line = 1; line < 223; ++line) {
            // Brightness 7 scales a channel by 7 / 15, rounding down: red 31 becomes 14, and the
            // backdrop (2, 4, 6) becomes (0, 1, 2).
            ASSERT_EQ(shown(line, 0), (line == 31 ? Rgb{14, 0, frame * 7 / 15} : colourOf(line))) << line;
            ASSERT_EQ(shown(line, 24), (line == 31 ? Rgb{0, 1, 2} : backdrop)) << line;
        }
    }
}

// The console shows a blanked line black: not its backdrop, nor what colour math would add to it.
TEST_F(DeferredComposition, BlankedLinesAreBlackWhileTheOverlayStillShowsOnThem) {
    constexpr Rgb black{0, 0, 0}, white{30, 31, 30};
    paint(0, {31, 0, 0});
    io.subScreenLayers = LayerBit::bg2;
    io.fixedColour = {6, 6, 6};
    // No math, adding and subtracting with BG1 and the backdrop, and adding to the backdrop alone;
    // the red backdrop would give away a blanked line that is still coloured.
    for (const u8 select : {u8{0}, u8{0x21}, u8{0xA1}, u8{LayerBit::backdrop}}) {
        io.colourMathSelect = select;
        renderFrame([](unsigned line) { io.forcedBlank = line < 100; }); // the game ends its blank at line 100
        for (const unsigned line : {1u, 50u, 99u})
            EXPECT_EQ(stripes(line), (std::vector{black, black, black, black})) << "CGADSUB " << int{select};
        EXPECT_NE(stripes(100), (std::vector{black, black, black, black})) << "CGADSUB " << int{select};

        renderFrame([](unsigned) { io.forcedBlank = true; }); // a game that stays blanked
        EXPECT_EQ(stripes(150), (std::vector{black, black, black, black})) << "CGADSUB " << int{select};
        // The overlay pixel is written after rendering, which fills the lines of the frame itself.
        // Its neighbour at x 1 must stay black.
        frameLine8(210)[0] = 0x80;
        EXPECT_EQ(shown(210, 0, true), white);
        EXPECT_EQ(shown(210, 1, true), black);
    }
}

TEST_F(DeferredComposition, TheOverlayBorrowsTwoColours) {
    constexpr Rgb white{30, 31, 30};
    paint(0x80, front);
    paint(0xC0, back);
    io.subScreenLayers = LayerBit::bg2;
    renderFrame([](unsigned line) { io.colourMathSelect = line == 210 ? LayerBit::bg1 : 0; });
    for (const int line : {200, 210, 219}) {
        frameLine8(line)[0] = 0x80;
        frameLine8(line)[1] = 0xC0;
    }
    EXPECT_EQ(shown(200, 0, true), white);
    EXPECT_EQ(shown(219, 1, true), (Rgb{0, 0, 0}));
    EXPECT_EQ(shown(210, 0, true), (Rgb{31, 31, 31})); // and (16, 2, 8) added to it
    // With the overlay off, the two indices show the colours painted above, so borrowing them must
    // leave the line's own palette intact.
    EXPECT_EQ(shown(219, 1, false), back);
    EXPECT_EQ(shown(200, 0, false), front);
}

} // namespace
} // namespace tavro::test
