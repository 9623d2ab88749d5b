#include "base/shortcuts.h"
#include "video/deferred/deferred_scene.h"
#include "video/video.h"

#include <random>

namespace tavro::test {
namespace {

constexpr std::size_t unchangedFrame = static_cast<std::size_t>(Shortcut::unchangedFrame);

// The three planes as far as a frame draws them.
Bytes planes() {
    const ByteSpan all = frameBufferBytes();
    Bytes drawn;
    for (unsigned plane = 0; plane < 3; ++plane)
        drawn.insert(drawn.end(), all.begin() + plane * framePlaneSize,
                     all.begin() + plane * framePlaneSize + overscanLastLine * framePitch);
    return drawn;
}

// What the on-screen display does to the picture after each frame.
void drawOverTheMainPlane(unsigned seed) {
    for (int line = 0; line < normalLastLine; line += 7)
        std::fill_n(frameLine8(line), pictureWidth, static_cast<u8>(seed + line));
}

u16 scrollBefore = 0;

struct Change {
    const char* what;
    std::function<void(RandomScene&)> make;
    LineHook beforeLine = {};
};

// Each thing that drawing a frame reads, changed alone between two frames; and changes that leave it as it was.
const std::vector<Change> changes{
    {"nothing", [](RandomScene&) {}},
    {"a word of VRAM", [](RandomScene& scene) { writeVramWord(scene.below(vramSize / 2) * 2, scene.below(0x10000)); }},
    {"VRAM with the same bytes", [](RandomScene&) { writeVramWord(0x100, vram[0x100] | vram[0x101] << 8); }},
    {"a colour", [](RandomScene& scene) { setColour(scene.below(256), scene.below(0x8000)); }},
    {"a sprite", [](RandomScene& scene) { setSprite(scene.below(128), scene.below(256), scene.below(224), 1, 0x30); }},
    {"a scroll on one line, as HDMA does", [](RandomScene&) { scrollBefore = io.bgHScroll[0]; },
     [](unsigned line) { io.bgHScroll[0] = scrollBefore + (line == 100 ? 3 : 0); }},
    {"the mode 7 matrix on one line", [](RandomScene&) {},
     [](unsigned line) { io.mode7Matrix.b = line == 60 ? 0x40 : 0; }},
    {"the brightness", [](RandomScene&) { io.screenBrightness = 7; }},
    {"the brightness, to dark", [](RandomScene&) { io.screenBrightness = 0; }},
    {"the brightness of one line, to dark", [](RandomScene&) {},
     [](unsigned line) { io.screenBrightness = line == 100 ? 0 : 15; }},
    {"the brightness of one line, dimmed", [](RandomScene&) {},
     [](unsigned line) { io.screenBrightness = line == 100 ? 7 : 15; }},
    {"16-bit output", [](RandomScene&) { outputFormat.sixteenBitOutput = !outputFormat.sixteenBitOutput; }},
    {"hi-res output", [](RandomScene&) { outputFormat.hiResOutputLevel ^= 1; }},
    {"two rows a line", [](RandomScene&) { outputFormat.doubleHeightOutput = !outputFormat.doubleHeightOutput; }},
    {"the interlace field", [](RandomScene&) { io.interlaceField ^= 1; }},
    {"the screens", [](RandomScene& scene) { scene.screens(); }},
    {"the windows", [](RandomScene& scene) { scene.windows(); }},
    {"colour math", [](RandomScene& scene) { scene.colourMath(); }},
    {"a layer's hot key", [](RandomScene&) { videoSwitches.layerDisableMask ^= LayerBit::bg2; }},
    {"the last line", [](RandomScene&) { io.lastVisibleLine = overscanLastLine; }},
    {"the GUI's use of the planes",
     [](RandomScene&) {
         std::ranges::fill(frameBufferBytes(), 0x5A);
         forgetDrawnFrame();
     }},
};

// A still frame put back must be the frame that drawing it gives, in any mode, in either depth and on either field,
// whatever was changed alone before it and whatever the on-screen display drew over the last one.
TEST(UnchangedFrame, IsDrawnAgainWhenAnythingItIsDrawnFromChanges) {
    options.deferredRendererEnabled = true;
    for (unsigned seed = 0; seed < 24; ++seed) {
        for (const Change& change : changes) {
            RandomScene scene(seed);
            scene.build(std::array{1, 2, 3, 5, 6, 7}[seed % 6]);
            scene.everyRegister();
            outputFormat = {.sixteenBitOutput = seed % 2 == 1,
                            .hiResOutputLevel = static_cast<u8>(seed / 2 % 2),
                            .doubleHeightOutput = seed / 4 % 2 == 1};
            if (seed % 3 == 0)
                io.screenSettings |= Setini::interlace;
            for (int frame = 0; frame < 4; ++frame) { // two to hold still, then both fields put back
                renderFrame();
                drawOverTheMainPlane(seed);
                io.interlaceField ^= 1;
            }

            change.make(scene);
            renderFrame(change.beforeLine);
            const Bytes shortened = planes();
            shortcutsOff[unchangedFrame] = true;
            renderFrame(change.beforeLine);
            shortcutsOff = {};
            ASSERT_TRUE(shortened == planes()) << "seed " << seed << ", " << change.what;
        }
    }
}

// Mode 7 reads VRAM itself. A byte stored behind the renderer's back shows whether the picture was put back at all.
TEST(UnchangedFrame, IsPutBackWhenNothingHasChanged) {
    options.deferredRendererEnabled = true;
    outputFormat = {};
    RandomScene scene(3);
    scene.build(7);
    for (int frame = 0; frame < 2; ++frame)
        renderFrame();
    const Bytes still = planes();
    for (unsigned address = 1; address < vramSize; address += 2)
        vram[address] ^= 0xFF;

    renderFrame();
    EXPECT_TRUE(planes() == still);
    shortcutsOff[unchangedFrame] = true;
    renderFrame();
    shortcutsOff = {};
    EXPECT_FALSE(planes() == still);
}

} // namespace
} // namespace tavro::test
