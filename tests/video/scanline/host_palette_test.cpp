// The host's copy of CGRAM, and the blended tables that are kept while it stays as it is.
#include "support/rgb.h"
#include "video/deferred/deferred_scene.h"
#include "video/scanline/host_palette.h"

namespace tavro::test {
namespace {

// BG1 all in colour 1, blended with the fixed colour on every line.
class HostPalette : public DeferredScene {
protected:
    HostPalette() {
        options.deferredRendererEnabled = false;
        outputFormat.sixteenBitOutput = true;
        fillMap(0, Tile::solid);
        io.colourMathSelect = LayerBit::bg1;
        io.fixedColour = {2, 2, 2};
    }

    static Rgb shownAt(int line) {
        const u16 pixel = frameLine16(line)[100];
        return {pixel >> hostRedShift & 31, pixel >> hostGreenShift & 31, pixel >> hostBlueShift & 31};
    }
};

// The palette's version counts every entry converted, 256 for each conversion of the whole palette. A game that
// changes the brightness on every line makes it run through 2^32 in some twenty minutes. A table blended from the
// palette of long ago must not be taken for the palette of then.
TEST_F(HostPalette, ABlendedTableIsNotTakenForAPaletteFourBillionConversionsLater) {
    options.paletteBoost = 1;
    setColour(1, 9 | 9 << 5 | 9 << 10);
    renderFrame();
    EXPECT_EQ(shownAt(50), (Rgb{12, 12, 12})); // boosted to 10, and the fixed colour added

    // As if the whole palette had been converted 2^24 times since, less the once at the next frame's first line.
    scanline::hostPaletteVersion += (u64{1} << 32) - 256;
    options.paletteBoost = 0;
    setColour(1, 20 | 10 << 5 | 4 << 10);
    renderFrame();
    for (const int line : {1, 50, 200})
        EXPECT_EQ(shownAt(line), (Rgb{22, 12, 6})) << "line " << line;
}

} // namespace
} // namespace tavro::test
