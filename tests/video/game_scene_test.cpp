// A scene as a game draws it (video/game_scene), in both depths and both renderers. Every pixel of the picture is
// worked out here from the cartridge's registers: in 16-bit output by the console's colour math, in 8-bit output,
// which has none, from the main screen alone.
#include "support/colour_math_model.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <optional>

namespace tavro::test {
namespace {

Rgb add(Rgb a, Rgb b) { return colourMath(a, b, false, false); }
Rgb half(Rgb a, Rgb b) { return colourMath(a, b, false, true); }

constexpr Rgb black{0, 0, 0}, backdrop{4, 6, 12}, cloud{28, 28, 28}, shadow{4, 2, 2};
constexpr Rgb hudColours[] = {{30, 26, 0}, {24, 4, 2}};
constexpr int firstLine = 1, lastLine = 222, lastAddedSkyLine = 84, horizon = 96, halvedFrom = 128;

struct Box {
    int left, top, size;

    [[nodiscard]] bool holds(int x, int line) const {
        return x >= left && x < left + size && line >= top && line < top + size;
    }
};

constexpr Box cloudBox{40, 81, 32}, shadowBox{150, 161, 32};

bool blanked(int line) { return line <= 8 || line >= 213; }

// The fixed colour of the sky's band, or of the floor's two parts.
Rgb fixedColour(int line) {
    if (line <= 30)
        return {0, 0, 4};
    if (line <= 50)
        return {4, 4, 6};
    if (line <= 70)
        return {8, 8, 8};
    if (line <= lastAddedSkyLine)
        return {10, 10, 8};
    return line < halvedFrom ? Rgb{2, 2, 2} : Rgb{1, 1, 1};
}

Rgb floorAt(int x, int line) { return (x / 16 + line / 16) % 2 == 0 ? Rgb{20, 10, 4} : Rgb{12, 18, 6}; }

// The heads-up display's colour at a pixel, if one of its sprites is there.
std::optional<Rgb> hudAt(int x, int line) {
    for (int n = 0; n < 8; ++n)
        if (Box{16 + 20 * n, 17, 16}.holds(x, line))
            return hudColours[n % 2];
    return std::nullopt;
}

Rgb expected(bool colourMath, int x, int line) {
    if (blanked(line))
        return black;
    if (const std::optional<Rgb> hud = hudAt(x, line))
        return *hud;
    if (line < horizon) {
        if (cloudBox.holds(x, line))
            return cloud; // a sprite of palette 0 to 3 takes no part
        // CGADSUB selects the backdrop down to line 84, and CGWSEL the fixed colour alone.
        return colourMath && line <= lastAddedSkyLine ? add(backdrop, fixedColour(line)) : backdrop;
    }
    // The floor hides the cloud and the shadow on the main screen. Down to line 127 CGWSEL adds the fixed colour
    // alone, so the cloud on the sub screen stays out. From line 128 the sub screen, which holds only the sprites, is
    // the addend: halved where the shadow is, and the fixed colour added unhalved elsewhere.
    const Rgb floor = floorAt(x, line);
    if (!colourMath)
        return floor;
    if (line >= halvedFrom && shadowBox.holds(x, line))
        return half(floor, shadow);
    return add(floor, fixedColour(line));
}

struct Shot {
    const char* renderer;
    const char* file;
};

// The 8 key switches the renderer: the deferred one comes first in 256 colours and the scanline one in 65536. The
// second picture waits for the message that says so to go.
void expectScene(const char* screenMode, bool colourMath, int left, int lineZeroRow, Shot first, Shot second) {
    Headless tavro;
    tavro.addCartridge("video/game_scene");
    tavro.play("wait 30\nscreen first.png\ntap 8\nwait 130\nscreen second.png", {"-v", screenMode, "game.smc"});
    for (const Shot& shot : {first, second}) {
        const Screenshot screen = tavro.picture(shot.file);
        int wrong = 0;
        for (int line = firstLine; line <= lastLine; ++line)
            for (int x = 0; x < 256; ++x) {
                const u32 pixel = screen.at(left + x, lineZeroRow + line);
                const Rgb shown{static_cast<int>(pixel >> 19), static_cast<int>(pixel >> 11 & 31),
                                static_cast<int>(pixel >> 3 & 31)};
                const Rgb wanted = expected(colourMath, x, line);
                if (shown != wanted && ++wrong <= 8)
                    ADD_FAILURE() << "mode " << screenMode << ", " << shot.renderer << ": (" << x << ", line " << line
                                  << ") shows " << shown << ", not " << wanted;
            }
        EXPECT_EQ(wrong, 0) << "pixels wrong in mode " << screenMode << ", " << shot.renderer;
    }
}

TEST(VideoGameScene, In256ColoursShowsTheMainScreenWithoutColourMathInBothRenderers) {
    expectScene("1", false, 0, 16, {"deferred", "first.png"}, {"scanline", "second.png"});
}

TEST(VideoGameScene, In65536ColoursAddsTheSkyHidesTheCloudAndHalvesTheShadowInBothRenderers) {
    expectScene("3", true, 32, 7, {"scanline", "first.png"}, {"deferred", "second.png"});
}

} // namespace
} // namespace tavro::test
