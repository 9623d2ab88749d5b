// A closing iris over a dimmed, a plain and a tinted band (video/iris_wipe), in both depths and both renderers. Every
// pixel but those along the iris's edge and the bands' borders is worked out here from the cartridge's registers: in
// 16-bit output by the console's colour math, in 8-bit output, which has none, from the main screen alone.
#include "support/colour_math_model.h"
#include "support/headless.h"
#include "support/picture_check.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavro::test {
namespace {

constexpr Rgb black{0, 0, 0}, backdrop{14, 4, 10}, yellow{30, 24, 8}, blue{8, 20, 30}, tint{8, 8, 24};
constexpr int lastDimmedLine = 74, lastPlainLine = 149, lastLine = 222;

Rgb half(Rgb a, Rgb b) { return colourMath(a, b, false, true); }

Rgb mainScreenAt(int x, int line) {
    const int column = x / 16, row = line / 16;
    if ((column + row * 16) % 5 == 4)
        return backdrop;
    return (column + row) % 2 ? blue : yellow;
}

// How far the pixel lies inside the iris; negative outside it.
double depthInIris(int x, int line) { return 88 - std::hypot(x + 0.5 - 128, line - 112); }

// The main screen is clipped to black outside the iris, where colour math adds the fixed colour to black whole. In
// 256 colours the backdrop's entry of the frame's one palette has the fixed colour that the frame ends with added to
// it, as CGADSUB then asks.
Rgb expected(bool colourMath, int x, int line) {
    const bool inIris = depthInIris(x, line) > 0;
    if (!colourMath) {
        const Rgb colour = mainScreenAt(x, line);
        const Rgb tintedBackdrop{backdrop.red + tint.red, backdrop.green + tint.green, 31};
        return !inIris ? black : colour == backdrop ? tintedBackdrop : colour;
    }
    if (line <= lastDimmedLine)
        return inIris ? half(mainScreenAt(x, line), black) : black;
    if (line <= lastPlainLine)
        return inIris ? mainScreenAt(x, line) : black;
    return inIris ? half(mainScreenAt(x, line), tint) : tint;
}

// Where a line more or less of HDMA would change the colour.
bool onAnEdge(int x, int line) {
    return std::abs(depthInIris(x, line)) < 3 || std::abs(line - lastDimmedLine - 0.5) < 2 ||
           std::abs(line - lastPlainLine - 0.5) < 2;
}

// The 8 key switches to the other renderer between the two pictures, so that both renderers are seen.
void expectIris(const char* screenMode, bool colourMath, int left, int lineZeroRow) {
    Headless tavro;
    tavro.addCartridge("video/iris_wipe");
    tavro.play("wait 30\nscreen first.png\ntap 8\nwait 130\nscreen second.png", {"-v", screenMode, "game.smc"});
    for (const char* file : {"first.png", "second.png"}) {
        const int looked = expectPicture(
            tavro.picture(file), left, lineZeroRow, lastLine, std::string("mode ") + screenMode + ", " + file,
            [&](int x, int line) { return expected(colourMath, x, line); }, onAnEdge);
        EXPECT_GT(looked, 50'000);
    }
}

TEST(VideoIrisWipe, In256ColoursIsBlackAroundTheIrisInBothRenderers) { expectIris("1", false, 0, 16); }

TEST(VideoIrisWipe, In65536ColoursDimsTintsAndGivesTheTintedBandABorderInBothRenderers) {
    expectIris("3", true, 32, 7);
}

} // namespace
} // namespace tavro::test
