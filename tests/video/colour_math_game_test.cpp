// A fade, a shadow, a wipe and a text box (video/colour_math_game), in 65536 colours and both renderers. Every pixel
// of colour math is worked out here from the cartridge's registers by the console's rule, field by field. The pixels
// along the windows' edges and the scenes' borders are left out: they are the edges' own matter.
#include "support/colour_math_model.h"
#include "support/headless.h"
#include "support/picture_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace tavro::test {
namespace {

constexpr Rgb black{0, 0, 0}, backdrop{4, 6, 12}, yellow{30, 24, 8}, blue{8, 20, 30};
constexpr Rgb shadow{10, 10, 10}, boxColour{2, 4, 16}, white{31, 31, 31};
constexpr int lastFadeLine = 56, lastShadowLine = 112, lastWipeLine = 168, lastLine = 222;

// BG1, or nothing where the backdrop shows.
std::optional<Rgb> floorAt(int x, int line) {
    const int column = x / 16, row = line / 16;
    if ((column + row * 16) % 5 == 4)
        return std::nullopt;
    return (column + row) % 2 ? blue : yellow;
}

std::optional<Rgb> boxAt(int x, int line) {
    if (x < 32 || x > 223 || line < 176 || line > 215)
        return std::nullopt;
    return x == 32 || x == 223 || line == 176 || line == 215 ? white : boxColour;
}

Rgb add(Rgb a, Rgb b) { return colourMath(a, b, false, false); }

Rgb expected(int x, int line) {
    const std::optional<Rgb> floor = floorAt(x, line);
    const Rgb main = floor.value_or(backdrop);
    if (line <= lastFadeLine) {
        const int level = (line - 1) / 8 * 4;
        return add(main, {level, level, level});
    }
    if (line <= lastShadowLine) {
        if (!floor)
            return backdrop; // which takes no part
        const bool inShadow = x >= 100 && x < 132 && line >= 70 && line < 102;
        return colourMath(*floor, inShadow ? shadow : Rgb{3, 3, 3}, true, false);
    }
    if (line <= lastWipeLine)
        return add(x < 180 ? black : main, {0, 0, 12}); // black inside the windows
    // The box is halved with BG1 on the sub screen, and where that has nothing the black fixed colour is added whole.
    const std::optional<Rgb> box = boxAt(x, line);
    if (!box)
        return main;
    return floor ? colourMath(*box, *floor, false, true) : *box;
}

// Along the windows' edges and either side of a change of scene.
bool onAnEdge(int x, int line) {
    const bool inWipe = line > lastShadowLine && line <= lastWipeLine;
    const bool nearAWindowEdge = std::abs(x - 99.5) < 3 || std::abs(x - 179.5) < 3;
    const bool nearABorder = std::abs(line - lastFadeLine - 0.5) < 2 || std::abs(line - lastShadowLine - 0.5) < 2 ||
                             std::abs(line - lastWipeLine - 0.5) < 2;
    return (inWipe && nearAWindowEdge) || nearABorder;
}

// The 8 key switches to the other renderer between the two pictures: the scanline one comes first in 65536 colours.
TEST(VideoColourMathGame, In65536ColoursEachFieldIsAddedSubtractedAndHalvedAsTheConsoleDoesInBothRenderers) {
    Headless tavro;
    tavro.addCartridge("video/colour_math_game");
    tavro.play("wait 30\nscreen first.png\ntap 8\nwait 130\nscreen second.png", {"-v", "3", "game.smc"});
    for (const char* file : {"first.png", "second.png"})
        EXPECT_GT(expectPicture(tavro.picture(file), 32, 7, lastLine, file, expected, onAnEdge), 50'000);
}

} // namespace
} // namespace tavro::test
