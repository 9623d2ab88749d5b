#include "video/deferred/deferred_scene.h"
#include "video/deferred/mode7_lines.h"
#include "video/mode7.h"
#include "video/video.h"

namespace tavro::test {
namespace {

// The plane is unscaled and repeats one tile, whose colours are 8 * y + x + 1.
class DeferredMode7 : public DeferredScene {
protected:
    static constexpr u8 spriteTile = 4;

    DeferredMode7() {
        clearScene();
        io.bgMode = 7;
        io.mainScreenLayers = LayerBit::bg1;
        io.mode7Matrix = {.a = 0x100, .d = 0x100};
        for (unsigned i = 0; i < 64; ++i)
            setPlanePixel(i % 8, i / 8, i + 1);
        io.objNameBase = 0x8000;
        paintTile(0x400 + spriteTile, [](int, int) { return 1; });
    }

    static void setPlanePixel(unsigned x, unsigned y, u8 colour) { writeVramWord(y * 16 + x * 2, colour << 8); }
};

TEST_F(DeferredMode7, BothSidesOfAWindowAreDrawnWhetherOrNotThePlaneRepeats) {
    io.windowSelect[0] = 0x2;
    io.windowPositions = {2, 4};
    io.mainWindowLayers = LayerBit::bg1;
    for (const u8 settings : {u8{0}, M7sel::screenOver}) {
        for (const u8 extbg : {u8{0}, Setini::extbg}) {
            io.mode7Settings = settings;
            io.screenSettings = extbg;
            renderFrame();
            EXPECT_EQ(pixelsAt(8, 0, 7), (Bytes{1, 2, 0, 0, 0, 6, 7}));
        }
    }
}

TEST_F(DeferredMode7, MosaicRepeatsTheFirstLineAndPixelOfEachBlock) {
    io.mosaicEnable = LayerBit::bg1;
    io.mosaicSize = 2;
    renderFrame();
    EXPECT_EQ(pixelsAt(2, 0, 7), (Bytes{9, 9, 9, 12, 12, 12, 15}));
    EXPECT_EQ(pixelsAt(5, 0, 7), (Bytes{33, 33, 33, 36, 36, 36, 39})); // the block of lines 4 to 6

    // With EXTBG the first block is narrower.
    io.screenSettings = Setini::extbg;
    io.mainScreenLayers |= LayerBit::bg2;
    setPlanePixel(2, 4, 0x80 + 70);
    renderFrame();
    EXPECT_EQ(pixelsAt(5, 0, 7), (Bytes{33, 33, 70, 70, 70, 38, 38}));
}

TEST_F(DeferredMode7, AMosaicLineHasItsOwnWindowUnlessItShowsExtbg) {
    io.mosaicEnable = io.mainWindowLayers = LayerBit::bg1;
    io.mosaicSize = 1;
    io.windowPositions = {1, 2};
    // Line 10 shows line 9, the first of its block.
    const auto windowOnLine10 = [](unsigned line) { io.windowSelect[0] = line == 10 ? 0x2 : 0; };
    renderFrame(windowOnLine10);
    EXPECT_EQ(pixelsAt(10, 0, 5), (Bytes{9, 9, 0, 0, 13}));

    io.screenSettings = Setini::extbg;
    renderFrame(windowOnLine10);
    EXPECT_EQ(pixelsAt(10, 0, 5), (Bytes{9, 9, 11, 11, 13}));
}

TEST_F(DeferredMode7, IgnoresTheLayerHotKeyAndKeepsOutOfColourMathWhenAskedTo) {
    outputFormat.sixteenBitOutput = true;
    videoSwitches.layerDisableMask = LayerBit::bg1;
    io.colourMathSelect = LayerBit::bg2 | LayerBit::backdrop;
    setPlanePixel(1, 0, 0);
    renderFrame();
    EXPECT_EQ(pixelsAt(8, 0, 3), (Bytes{1, 0, 3}));
    EXPECT_EQ(pixelsAt(8, 0, 3, Plane::colourMathMask), (Bytes{0, 0xFF, 0}));
}

TEST_F(DeferredMode7, ExtbgLiesOnBothSidesOfTheSprites) {
    // Lines without EXTBG put the sprites into the sub plane too, which must not come back as pixels of the plane.
    options.videoModeIndex = 4;
    io.screenSettings = Setini::extbg;
    setPlanePixel(1, 0, 0x85);
    setPlanePixel(2, 0, 0x80);
    setSprite(0, 8, 7, spriteTile, 0x10);
    setSprite(1, 16, 7, spriteTile, 0x20);
    const auto threeColumns = [](u8 layers) {
        io.mainScreenLayers = layers | LayerBit::obj;
        renderFrame();
        return std::vector{pixelsAt(8, 0, 3), pixelsAt(8, 8, 3), pixelsAt(8, 16, 3)};
    };
    const Bytes sprite(3, 0x81);
    using Columns = std::vector<Bytes>;
    // The low-priority pixels lie behind all sprites in BG2's place, the high ones between priorities 1 and 2.
    EXPECT_EQ(threeColumns(LayerBit::bg1 | LayerBit::bg2), (Columns{{1, 5, 0}, {0x81, 5, 0}, sprite}));
    EXPECT_EQ(threeColumns(LayerBit::bg2), (Columns{{1, 5, 0}, {0x81, 5, 0}, sprite}));
    // Without BG2 the low-priority pixels come just before the high ones.
    EXPECT_EQ(threeColumns(LayerBit::bg1), (Columns{{1, 5, 0}, {1, 5, 0}, sprite}));

    // BG2 alone shows a plane of $81 as colour 1 everywhere.
    for (unsigned i = 0; i < 64; ++i)
        setPlanePixel(i % 8, i / 8, 0x81);
    io.mainScreenLayers = LayerBit::bg2;
    renderFrame();
    EXPECT_EQ(pixelsAt(100, 0, 256), Bytes(256, 1));
}

TEST_F(DeferredMode7, TallScreensGetALineHalfwayToTheNext) {
    options.videoModeIndex = 9;
    io.mode7Matrix.d = 0x200;
    io.mainScreenLayers |= LayerBit::obj;
    setSprite(0, 1, 59, spriteTile, 0x10);
    renderFrame([](unsigned line) {
        io.bgMode = line <= 100 ? 7 : 1;
        io.bgHScroll[0] = line == 17 ? 4 : 0;
        io.mode7Matrix.a = line == 25 || line == 41 ? 0x300 : line == 42 ? 0x200 : 0x100;
    });
    ASSERT_TRUE(mode7InBetweenLines);
    EXPECT_EQ(pixelsAt(8, 0, 3), (Bytes{1, 2, 3}));
    EXPECT_EQ(pixelsAt(8, 0, 3, Plane::subScreen), (Bytes{9, 10, 11}));
    EXPECT_EQ(pixelsAt(9, 0, 3), (Bytes{17, 18, 19}));
    EXPECT_EQ(pixelsAt(16, 0, 3, Plane::subScreen), (Bytes{11, 12, 13}));
    EXPECT_EQ(pixelsAt(24, 0, 3, Plane::subScreen), (Bytes{9, 11, 13}));
    EXPECT_EQ(pixelsAt(40, 0, 3, Plane::subScreen), (Bytes{9, 14, 11})); // 1 + 2 * 2 / 1 columns a pixel
    EXPECT_EQ(pixelsAt(60, 0, 3, Plane::subScreen), (Bytes{9, 0x81, 0x81}));
    EXPECT_EQ(pixelsAt(100, 0, 3, Plane::subScreen), Bytes(3));

    // Upside down, line 8 is row 2 * 253 of the plane and line 9 is two rows before it. The window counts here too.
    io.bgMode = 7;
    io.mode7Settings = M7sel::flipY;
    io.mainWindowLayers = LayerBit::bg1;
    io.windowSelect[0] = 0x2;
    io.windowPositions = {1, 2};
    renderFrame();
    EXPECT_EQ(pixelsAt(8, 0, 4), (Bytes{17, 0, 0, 20}));
    EXPECT_EQ(pixelsAt(8, 0, 4, Plane::subScreen), (Bytes{9, 0, 0, 12}));

    options.scanlineMode = ScanlineMode::full;
    renderFrame();
    EXPECT_FALSE(mode7InBetweenLines);
}

TEST(DeferredMode7Matrix, IsInterpolatedOverThreeLines) {
    using deferred::interpolateMode7Word;
    EXPECT_EQ(interpolateMode7Word(-3, 0, -3), -2);
    EXPECT_EQ(interpolateMode7Word(0x100, 0x140, 0x180), 0x120);
    EXPECT_EQ(interpolateMode7Word(0x100, 0x200, 0x280), 0x1AA);
    EXPECT_EQ(interpolateMode7Word(0x100, 0x0C0, 0x0A0), 0x0D6);
    EXPECT_EQ(interpolateMode7Word(-0x8000, 0x7FFF, -0x7FFF), -0x7FFF); // 0xFFFF squared ends in 0x0001
}

} // namespace
} // namespace tavro::test
