#include "base/shortcuts.h"
#include "video/deferred/deferred_scene.h"
#include "video/video.h"

namespace tavro::test {
namespace {

Bytes plane(Plane which) {
    Bytes pixels;
    for (int line = 1; line < normalLastLine; ++line)
        pixels.insert(pixels.end(), frameLine8(line, which), frameLine8(line, which) + pictureWidth);
    return pixels;
}

struct Planes {
    Bytes main, sub;
};

Planes drawnWith(bool shortcut, unsigned seed) {
    shortcutsOff[static_cast<std::size_t>(Shortcut::hiResHalves)] = !shortcut;
    shortcutsOff[static_cast<std::size_t>(Shortcut::unchangedFrame)] = true;
    RandomScene scene(seed);
    scene.build(seed % 2 ? 5 : 6);
    scene.everyRegister();
    io.bgMode = seed % 2 ? 5 : 6;
    std::ranges::fill(frameBufferBytes(), 0);
    renderFrame();
    shortcutsOff = {};
    return {plane(Plane::main), plane(Plane::subScreen)};
}

// Splitting a 512-pixel line in vectors gives the columns that splitting it pixel by pixel gives. Its odd half is
// left out only where no blitter can show it: in a screen mode 256 pixels wide, whatever the blitter is set to.
TEST(HiResHalves, AreTheColumnsOfTheWideLine) {
    options.deferredRendererEnabled = true;
    for (unsigned seed = 0; seed < 40; ++seed) {
        for (const bool wideMode : {false, true}) {
            outputFormat = {.hiResOutputLevel = static_cast<u8>(seed % 3 == 0 && wideMode), .wideScreenMode = wideMode};
            const Planes plain = drawnWith(false, seed);
            const Planes split = drawnWith(true, seed);
            ASSERT_TRUE(split.main == plain.main) << "seed " << seed;
            if (wideMode) {
                ASSERT_TRUE(split.sub == plain.sub) << "seed " << seed;
            }
        }
    }
}

} // namespace
} // namespace tavro::test
