// Windows at their edges (video/window_edges), in both depths and both renderers. Every pixel is worked out here from
// the cartridge's registers, by the console's rule: a window covers the pixels from its left edge to its right edge,
// both included, and the others when inverted; the colour window with neither window on is empty.
#include "support/headless.h"
#include "support/rgb.h"

#include <gtest/gtest.h>

namespace tavro::test {
namespace {

constexpr Rgb black{0, 0, 0}, backdrop{4, 4, 4}, grey{16, 16, 16}, withFixedColour{16, 16, 24};

struct Band {
    int firstLine;
    int left1, right1, left2, right2; // of BG1's windows; both on and ORed where `inverted1` is false
    bool inverted1;                   // window 1 alone, inverted
    u8 cgwsel;
};

constexpr Band bands[] = {
    {0, 100, 100, 150, 150, false, 0x30}, {32, 0, 99, 100, 199, false, 0x30}, {64, 255, 0, 255, 0, false, 0x10},
    {96, 255, 0, 255, 0, false, 0x50},    {128, 255, 0, 255, 0, false, 0x20}, {160, 1, 254, 255, 0, true, 0x30},
};

const Band& bandOf(int line) {
    const Band* band = bands;
    for (const Band& next : bands)
        if (line >= next.firstLine)
            band = &next;
    return *band;
}

// BG1 where its windows leave it, black where CGWSEL clips the screen, with the fixed colour where it lets colour math
// act: the colour window is empty, so inside it is nowhere and outside it everywhere.
Rgb expected(int x, int line, bool colourMath, bool bgWindows) {
    const Band& band = bandOf(line);
    const auto covers = [x](int left, int right) { return left <= x && x <= right; };
    const bool hidden = band.inverted1 ? !covers(band.left1, band.right1)
                                       : covers(band.left1, band.right1) || covers(band.left2, band.right2);
    const unsigned math = band.cgwsel >> 4 & 3, clip = band.cgwsel >> 6;
    if (clip == 1 || clip == 3)
        return black;
    if (bgWindows && hidden)
        return backdrop;
    return colourMath && (math == 0 || math == 2) ? withFixedColour : grey;
}

// The 8 key switches to the other renderer between the two pictures: in 256 colours from the deferred renderer to the
// scanline renderer, in 65536 colours the other way round. The 16-bit deferred renderer draws no window of a layer.
void expectEdges(const char* screenMode, bool sixteenBits, int left, int lineZeroRow) {
    Headless tavro;
    tavro.addCartridge("video/window_edges");
    tavro.play("wait 30\nscreen first.png\ntap 8\nwait 30\nscreen second.png", {"-v", screenMode, "game.smc"});
    for (const char* file : {"first.png", "second.png"}) {
        const bool deferred = (file == std::string("first.png")) != sixteenBits;
        const Screenshot screen = tavro.picture(file);
        int wrong = 0;
        // The last few lines carry the renderer's message. A line more or less of HDMA would move a band's border.
        for (int line = 1; line <= 195; ++line)
            for (int x = 0; x < 256 && &bandOf(line - 1) == &bandOf(line + 1); ++x) {
                const u32 pixel = screen.at(left + x, lineZeroRow + line);
                const Rgb shown{static_cast<int>(pixel >> 19), static_cast<int>(pixel >> 11 & 31),
                                static_cast<int>(pixel >> 3 & 31)};
                const Rgb wanted = expected(x, line, sixteenBits, !(deferred && sixteenBits));
                if (shown != wanted && ++wrong <= 8)
                    ADD_FAILURE() << "mode " << screenMode << ", " << file << ": (" << x << ", line " << line
                                  << ") shows " << shown << ", not " << wanted;
            }
        EXPECT_EQ(wrong, 0) << "pixels wrong in mode " << screenMode << ", " << file;
    }
}

TEST(VideoWindowEdges, In256ColoursHaveTheirEdgesAndAnEmptyColourWindowInBothRenderers) {
    expectEdges("1", false, 0, 16);
}

TEST(VideoWindowEdges, In65536ColoursHaveTheirEdgesAndAnEmptyColourWindowInBothRenderers) {
    expectEdges("3", true, 32, 7);
}

} // namespace
} // namespace tavro::test
