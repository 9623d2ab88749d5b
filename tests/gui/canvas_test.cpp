/*
 * Draws on the shared canvas of palette indices and checks single pixels, or counts those in a
 * range of indices. Fills, text, icons and shadows come first, then the palette that turns indices
 * into colours, the snow, and the texts for keys and the font. There is no fixture to prepare the
 * canvas, so a test whose result depends on the background fills it first.
 */
#include "gui/canvas/canvas.h"
#include "gui/canvas/font_text.h"
#include "gui/canvas/palette.h"
#include "gui/canvas/screen.h"
#include "gui/key_names.h"
#include "gui/snow.h"

#include <gtest/gtest.h>

namespace tavro::gui {
namespace {

constexpr u8 picture = 0x10;
// A shadow on the picture adds 0x60 to the index: 0x10 becomes 0x70.
constexpr u8 dimmedPicture = 0x70;

// Both ends of the range count, so equal bounds count a single index.
int count(const Canvas& canvas, u8 first, u8 last) {
    int found = 0;
    for (int y = 0; y < pictureHeight; ++y)
        found += std::ranges::count_if(canvas.row(y), [&](u8 pixel) { return pixel >= first && pixel <= last; });
    return found;
}

TEST(Canvas, ClipsAtEveryEdge) {
    // Right and bottom are inclusive: rows 10 to 10 are one row, clipped to 256 pixels. The next
    // box begins at 224, just below the last row, and adds nothing.
    canvas.fill({-5, 10, 300, 10}, 1);
    canvas.fill({-5, 224, 300, 40000}, 1);
    EXPECT_EQ(count(canvas, 1, 1), 256);

    canvas.text({-8, 30}, "TT", 2);   // the last three columns of the second: 3 + 4 pixels
    canvas.text({255, 222}, "LL", 2); // two pixels of the first's stem
    EXPECT_EQ(count(canvas, 2, 2), 9);
}

TEST(Canvas, ShadesMenuTextAndDullsIcons) {
    // The X gives a pixel in its first and fifth rows: ten below the base colour at the top, two
    // below it four rows down.
    canvas.shadedText({0, 0}, "X", 0x3F);
    EXPECT_EQ(canvas.at({0, 0}), 0x35);
    EXPECT_EQ(canvas.at({4, 4}), 0x3D);

    const GuiIcon icon{0xD8, 0xA5};
    canvas.icon({0, 10}, icon, 0);
    // The last argument lowers the first pixel by four, 0xD7 to 0xD3, but raises the second by
    // only one.
    canvas.icon({0, 20}, icon, 4);
    EXPECT_EQ(Bytes(canvas.row(10).begin(), canvas.row(10).begin() + 3), (Bytes{0xD7, 0xA5, 0}));
    EXPECT_EQ(Bytes(canvas.row(20).begin(), canvas.row(20).begin() + 3), (Bytes{0xD3, 0xA6, 0}));
}

TEST(Canvas, ShadowsFallFartherOnWhatLiesDeeper) {
    const struct {
        u8 under, shaded;
        Point offset;
    } cases[] = {{picture, dimmedPicture, {8, 10}}, {0x96, 0xAA, {5, 7}}, {0xD1, 0xC7, {5, 7}}, {0x44, 0x54, {3, 4}}};
    for (const auto& [under, shaded, offset] : cases) {
        canvas.fill(wholePicture, under);
        drawMousePointer({100, 100});
        const Point tailShadow = Point{106, 107} + offset;
        EXPECT_EQ(canvas.at(tailShadow), shaded) << int(under);
        // The pixel just below keeps its index, which pins the shadow's lower edge and not merely
        // its presence.
        EXPECT_EQ(canvas.at(tailShadow + Point{0, 1}), under);
    }

    canvas.fill(wholePicture, picture);
    canvas.fill({0, 0, 20, 20}, 0x96);
    // The box is where the shadow lies on the picture. On 0x96 the offset is (5, 7) instead of (8,
    // 10), three less each way, so there it begins at 7.
    canvas.castShadow({10, 10, 30, 30});
    EXPECT_EQ(canvas.at({7, 7}), 0xAA);
    EXPECT_EQ(canvas.at({6, 7}), 0x96);
    EXPECT_EQ(canvas.at({30, 30}), dimmedPicture);
}

TEST(Palette, TintsThePictureAndHalvesShadows) {
    const auto palette = buildGuiPalette({15, 10, 31});
    // 0x1F is grey 31 plus the tint: 46, 41, 62. 0x7F is three quarters of that, rounded down.
    const std::pair<int, Rgb> expected[] = {{0x00, {0, 0, 0}},    {0x1F, {46, 41, 62}}, {0x7F, {34, 30, 46}},
                                            {0x59, {17, 0, 10}},  {0x93, {63, 40, 20}}, {0xB7, {20, 20, 0}},
                                            {0xDC, {47, 47, 62}}, {0xE8, {35, 15, 15}}};
    for (const auto& [index, colour] : expected)
        EXPECT_EQ(palette[index], colour) << index;
}

TEST(Snow, BeginsAfterHalfAMinuteAndBringsTheSleighWhenComplete) {
    const auto drawn = [](const Snow& snow, u8 first, u8 last) {
        // Filling again removes the flakes of the previous drawing, and leaves index 0 to the
        // sleigh alone.
        canvas.fill(wholePicture, picture);
        snow.draw(canvas, true);
        return count(canvas, first, last);
    };
    Snow fresh(false);
    for (int tick = 0; tick < 1080; ++tick)
        fresh.step(100);
    EXPECT_EQ(drawn(fresh, 0xE4, 0xE7), 0);
    for (int tick = 0; tick < 10; ++tick) // the first flake starts five rows above the top
        fresh.step(100);
    EXPECT_EQ(drawn(fresh, 0xE4, 0xE7), 1);

    // Started with true, the snow already fills the screen before any step.
    Snow falling(true);
    EXPECT_GT(drawn(falling, 0xE4, 0xE7), 150);
    for (int tick = 0; tick < 540; ++tick)
        falling.step(100);
    EXPECT_EQ(drawn(falling, 0, 0), 0);
    falling.step(100); // the sleigh's first column
    EXPECT_EQ(drawn(falling, 0, 0), 4);
}

TEST(Texts, NameKeysAndDropAccents) {
    const std::pair<KeyCode, std::string> names[] = {{0x00, "---"},  {0x1D, "CTL"}, {0x2B, " \\ "}, {0x58, "F12"},
                                                     {0x59, "   "},  {0x82, "JB1"}, {0x154, "SWU"}, {0xFF, "G4R"},
                                                     {0x1A0, "PPB"}, {0x1BB, "P2R"}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(keyName(code), name) << code;
    // Characters the font lacks become question marks; a lone 0xE9, which is not valid UTF-8, is
    // read as Latin-1.
    EXPECT_EQ(fontText("Pokémon à 日本 \xE9t\xE9"), "Pokemon a ?? ete");
}

} // namespace
} // namespace tavro::gui
