/*
 * Draws seeded random scenes and compares the frame buffer's bytes. Where the two renderers are
 * compared, the scene is built from the same seed for each, so both draws must take the same
 * random numbers in the same order, including those taken in the hook that runs before each line.
 * A picture is copied out of the shared frame buffer before the next frame is drawn. The 16-bit
 * test instead holds the deferred planes against 8-bit frames of the same renderer, and the last
 * test looks for bytes written below the picture.
 */
#include "video/deferred/deferred_scene.h"
#include "video/video.h"
#include "video/windows.h"

#include <algorithm>

namespace tavro::test {
namespace {

constexpr int firstLine = 1;
constexpr int endLine = 223;

Bytes pictureOf(Plane plane = Plane::main) {
    Bytes picture;
    for (int line = firstLine; line < endLine; ++line)
        picture.insert(picture.end(), frameLine8(line, plane), frameLine8(line, plane) + pictureWidth);
    return picture;
}

::testing::AssertionResult samePicture(const Bytes& actual, const Bytes& expected) {
    // Both pictures must have the same length, since only the end of the actual one is tested
    // before both iterators are read.
    const auto [a, e] = std::ranges::mismatch(actual, expected);
    if (a == actual.end())
        return ::testing::AssertionSuccess();
    const auto index = a - actual.begin();
    return ::testing::AssertionFailure() << "line " << firstLine + index / pictureWidth << ", x "
                                         << index % pictureWidth << ": " << int{*a} << " for " << int{*e};
}

// The settings on which the two renderers are meant to agree.
class SharedScene : public RandomScene {
public:
    SharedScene(unsigned seed, u8 bgMode) : RandomScene(seed) {
        build(bgMode);
        memories(0x3EE);
        // Set after build() and memories() so that this choice stands. BG1 is always shown, and
        // joining two draws makes the other layers likelier than one draw would.
        io.mainScreenLayers = LayerBit::bg1 | below(0x20) | below(0x20);
        if (oneIn(2))
            oneWindowEach();
    }

    void oneWindowEach() {
        // The shift by 0 or 2 puts the enable bit and a random lowest bit in the first or the
        // second window's place, so no background gets both windows.
        for (unsigned bg = 0; bg < backgroundCount; ++bg)
            io.windowSelect[bg] = (WindowSelect::enable1 | below(2)) << 2 * below(2);
        // Values 0 to 15 reach only the four backgrounds, never the sprites.
        io.mainWindowLayers = below(0x10);
        moveWindows();
    }

    void moveWindows() {
        for (unsigned left : {0, 2}) {
            // The left edge falls in 2 to 121 and the right one in 130 to 249, so a window is
            // never empty or inverted and never touches the sides of the picture.
            io.windowPositions[left] = 2 + below(120);
            io.windowPositions[left + 1] = 130 + below(120);
        }
    }

    // Seldom enough to leave room for blocks in between.
    void changeSomething() {
        constexpr u8 modes[] = {0, 1, 2, 3, 4, 7};
        // Ten of the sixty values change something, about one line in six; the rest go to the
        // default.
        switch (below(60)) {
        case 0: return scrolls();
        case 1: return void(++io.bgHScroll[below(4)]);
        case 2: return void(io.bgVScroll[below(4)] += 8);
        case 3: return void(io.bgMode = modes[below(6)]);
        case 4: return void(io.bg3Priority = !io.bg3Priority);
        // Toggles one of the bits 2, 4, 8 and 0x10, so BG1, which the constructor turned on, stays
        // on.
        case 5: return void(io.mainScreenLayers ^= 2 << below(4));
        case 6: return moveWindows();
        case 7: return mode7();
        case 8: return void(io.forcedBlank = oneIn(4));
        case 9: return setBgMap(below(4), below(0x100));
        // A blank begun by case 8 has an even chance of ending on each such line, which keeps it
        // short. The draw is taken only while blanked, which is the same for both renderers.
        default: io.forcedBlank = io.forcedBlank && oneIn(2);
        }
    }
};

Bytes drawSharedScene(unsigned seed, u8 bgMode, bool deferred) {
    options.deferredRendererEnabled = deferred;
    SharedScene scene(seed, bgMode);
    // Kept because the hook overwrites the register on each line: it is cleared in mode 2 and must
    // come back when the mode changes again.
    const u8 windowedLayers = io.mainWindowLayers;
    renderFrame([&](unsigned) {
        // Even seeds keep their registers for the whole frame, odd ones may change them between
        // lines.
        if (seed % 2)
            scene.changeSomething();
        // Under a window the scanline renderer gives up offset-per-tile.
        io.mainWindowLayers = io.bgMode == 2 ? 0 : windowedLayers;
    });
    return pictureOf();
}

TEST(DeferredRandomScene, EqualsTheScanlineRenderersPicture) {
    for (u8 bgMode : {0, 1, 2, 3, 4, 7}) {
        // The hundreds of a seed are its mode, so a failure that names seed 307 happened in mode
        // 3.
        for (unsigned seed = bgMode * 100; seed < bgMode * 100u + 24; ++seed) {
            const Bytes picture = drawSharedScene(seed, bgMode, true);
            EXPECT_TRUE(samePicture(picture, drawSharedScene(seed, bgMode, false))) << "seed " << seed;
            // Two empty pictures would be equal too, so enough pixels must differ from colour 0.
            EXPECT_GT(std::ranges::count_if(picture, std::identity{}), 1000) << "seed " << seed;
        }
    }
}

// With EXTBG, whichever of BG1 and BG2 is shown, the plane's two halves lie where the scanline renderer puts them.
TEST(DeferredRandomScene, ExtbgEqualsTheScanlineRenderersPictureWithBg1OrBg2OrBoth) {
    for (const u8 layers : {LayerBit::bg1, LayerBit::bg2, u8{LayerBit::bg1 | LayerBit::bg2}}) {
        for (unsigned seed = 700; seed < 712; ++seed) {
            const auto draw = [&](bool deferred) {
                options.deferredRendererEnabled = deferred;
                SharedScene scene(seed, 7);
                // These registers are set after the constructor, which has already drawn random
                // layers and perhaps windows.
                io.screenSettings = Setini::extbg;
                io.mainScreenLayers = layers | LayerBit::obj;
                io.mainWindowLayers = 0;
                renderFrame();
                return pictureOf();
            };
            const Bytes picture = draw(true);
            EXPECT_TRUE(samePicture(picture, draw(false))) << "layers " << int{layers} << ", seed " << seed;
            EXPECT_GT(std::ranges::count_if(picture, std::identity{}), 1000) << "seed " << seed;
        }
    }
}

// The scanline renderer draws the even columns of a 512-pixel line in one frame and the odd ones in the next; the
// deferred renderer draws both at once, into its two planes. Windows and 16x16 tiles are left out: on such lines the
// deferred renderer has no windows and draws its wide tiles 16 high, by design.
TEST(DeferredRandomScene, HiResPlanesHoldTheScanlineRenderersTwoHalves) {
    outputFormat.hiResOutputLevel = 1;
    for (u8 bgMode : {5, 6}) {
        for (unsigned seed = bgMode * 100; seed < bgMode * 100u + 12; ++seed) {
            SCOPED_TRACE(seed);
            const auto draw = [&](bool deferred, bool odd) {
                options.deferredRendererEnabled = deferred;
                // Tells the scanline renderer which half of the columns to draw.
                frameParity = odd;
                SharedScene scene(seed, bgMode);
                io.mainWindowLayers = 0;
                io.bgTileSizeBits = 0;
                io.bgLargeTiles = {};
                renderFrame([&](unsigned) {
                    if (seed % 2 && scene.oneIn(20))
                        io.bgHScroll[scene.below(2)] += scene.below(24);
                });
            };
            draw(true, false);
            // Both planes come from one deferred frame and are copied here, before the scanline
            // renderer draws over the main one.
            const Bytes even = pictureOf(), odd = pictureOf(Plane::subScreen);
            draw(false, false);
            EXPECT_TRUE(samePicture(even, pictureOf()));
            EXPECT_GT(std::ranges::count_if(even, std::identity{}), 1000);
            draw(false, true);
            EXPECT_TRUE(samePicture(odd, pictureOf()));
        }
    }
}

Bytes drawIn8Bits(u8 mainLayers, u8 subLayers, const LineHook& beforeLine) {
    outputFormat.sixteenBitOutput = false;
    io.mainScreenLayers = mainLayers;
    io.subScreenLayers = subLayers;
    renderFrame(beforeLine);
    return pictureOf();
}

// Each screen's plane must hold what an 8-bit frame of that screen's layers shows.
TEST(DeferredRandomScene, SixteenBitPlanesHoldTheTwoScreensAndTheMask) {
    options.deferredRendererEnabled = true;
    // Mode 0 is listed twice because the mask can be worked out only there; it gets 20 of the 60
    // seeds.
    constexpr u8 modes[] = {0, 0, 1, 3, 4, 7};
    for (unsigned seed = 0; seed < 60; ++seed) {
        SCOPED_TRACE(seed);
        RandomScene scene(seed);
        scene.build(modes[seed % 6]);
        const auto wave = [&](unsigned line) { io.bgHScroll[seed % 4] = line < 100 ? line : seed; };
        const u8 mainLayers = scene.below(0x20) | scene.below(0x20);
        // Half of the time the sub screen gets only layers that the main screen lacks; otherwise
        // the two may share some.
        const u8 subLayers = scene.below(0x20) & (scene.oneIn(2) ? ~mainLayers : 0xFF);
        const Bytes mainScreen = drawIn8Bits(mainLayers, 0, wave);
        const Bytes subScreen = drawIn8Bits(subLayers, 0, wave);

        // None of these has any effect in 16 bits.
        scene.windows();
        // Called only after the 8-bit frames are drawn, as those would show windows and mosaic.
        scene.mosaic();
        io.screenSettings = Setini::extbg;

        outputFormat.sixteenBitOutput = true;
        io.mainScreenLayers = mainLayers;
        io.subScreenLayers = subLayers;
        io.colourMathControl = Cgwsel::addSubScreen;
        // The sum is 1 to 31, so at least one layer is always selected.
        io.colourMathSelect = (1 + scene.below(0x1F)) | (scene.oneIn(2) ? LayerBit::backdrop : 0);
        renderFrame(wave);
        EXPECT_TRUE(samePicture(pictureOf(), mainScreen));
        EXPECT_TRUE(samePicture(pictureOf(Plane::subScreen), subScreen));

        // In mode 0 a colour tells its layer. Sprites on both screens are drawn as they are.
        if (io.bgMode == 0 && mainLayers & LayerBit::obj) {
            const u8 blendedSprites = subLayers & LayerBit::obj ? 0 : LayerBit::obj;
            Bytes mask = mainScreen;
            for (u8& pixel : mask) {
                // Each background has 32 colours in mode 0: pixel 40 gives 40 / 32 = 1, which is
                // BG2. Sprite colours from 0x80 to 0xBF, palettes 0 to 3, take no part in colour
                // math.
                const u8 layer = pixel < 0x80 ? bgLayerBit(pixel / 32) : pixel < 0xC0 ? 0 : blendedSprites;
                // Colour 0 is tested first, since 0 / 32 would count the backdrop as BG1.
                pixel = io.colourMathSelect & (pixel == 0 ? LayerBit::backdrop : layer) ? 0xFF : 0;
            }
            EXPECT_TRUE(samePicture(pictureOf(Plane::colourMathMask), mask));
        }
    }
}

// Mostly for the sanitizers. Resuming from the menus draws the old records again, perhaps in the other depth.
TEST(DeferredRandomScene, AnyRegistersOnAnyLineStayInsideTheFrame) {
    options.deferredRendererEnabled = true;
    options.videoModeIndex = 4;
    outputFormat = {.hiResOutputLevel = 1, .doubleHeightOutput = true};
    std::ranges::fill(frameBufferBytes(), 0x55);
    for (unsigned seed = 0; seed < 24; ++seed) {
        RandomScene scene(seed);
        scene.build(0);
        // The bits of the seed choose independently: bit 0 the depth, bit 1 the height, bit 2
        // whether registers change on few lines or on all, bit 3 the flag for composing.
        io.lastVisibleLine = seed & 2 ? overscanLastLine : normalLastLine;
        io.interlaceField = scene.below(2);
        outputFormat.sixteenBitOutput = seed & 1;
        renderFrame([&](unsigned) {
            if (seed & 4 && !scene.oneIn(12))
                return;
            scene.everyRegister();
            io.screenSettings |= scene.oneIn(4);
            setColour(scene.below(256), scene.below(0x10000));
        });
        outputFormat.sixteenBitOutput = !outputFormat.sixteenBitOutput;
        // Draws from what the last frame recorded, without running the lines again, now in the
        // other depth.
        renderFrameDeferred();

        std::array<u16, pictureWidth> row;
        for (unsigned line = 0; line < io.lastVisibleLine; ++line)
            composeDeferredLine16(line, seed & 8, row);
    }
    // The eight rows below the tallest picture, borders included, must still hold the fill value
    // in each plane.
    for (const Plane plane : {Plane::main, Plane::subScreen, Plane::colourMathMask})
        EXPECT_EQ(pixelsAt(overscanLastLine, -frameBorder, 8 * framePitch, plane), Bytes(8 * framePitch, 0x55));
}

} // namespace
} // namespace tavro::test
