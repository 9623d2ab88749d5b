// Lines that a game blanks, as the 8-bit screen modes show them: through the frame's one palette.
#include "platform/ports.h"
#include "platform/vga.h"
#include "settings/config.h"
#include "video/frame_buffer.h"
#include "video/output_format.h"
#include "video/palette.h"
#include "video/scene.h"
#include "video/video.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Renderers, BlankedLines, testing::Bool(),
                         [](const auto& info) { return info.param ? "Deferred" : "Scanline"; });

} // namespace
} // namespace tavro::test
