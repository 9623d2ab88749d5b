// The windows' edges, in every renderer that draws them, against the console's rule worked out a pixel at a time: a
// window covers the pixels from its left edge to its right edge, both included, none if the left one lies right of
// the right one, and the others when inverted; two windows hide a layer by its logic.
#include "support/rgb.h"
#include "video/deferred/deferred_scene.h"
#include "video/windows.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tavro::test {
namespace {

using namespace LayerBit;

struct Windows {
    std::array<u8, 4> positions;
    u8 select;
    u8 logic; // 0 OR, 1 AND, 2 XOR, 3 XNOR
};

bool covers(const Windows& windows, unsigned window, unsigned x) {
    const unsigned left = windows.positions[window * 2], right = windows.positions[window * 2 + 1];
    const bool enabled = windows.select >> (window * 2 + 1) & 1, inverted = windows.select >> window * 2 & 1;
    return enabled && (left <= x && x <= right) != inverted;
}

bool hides(const Windows& windows, unsigned x) {
    const bool one = covers(windows, 0, x), two = covers(windows, 1, x);
    if ((windows.select & 0xA) != 0xA)
        return one || two;
    const bool byLogic[] = {one || two, one && two, one != two, one == two};
    return byLogic[windows.logic];
}

// As "10-20 30-255".
std::string stretches(const std::function<bool(unsigned x)>& in) {
    std::string text;
    for (unsigned x = 0; x < lineWidth; ++x) {
        const unsigned first = x;
        while (x < lineWidth && in(x))
            ++x;
        if (x > first)
            text += (text.empty() ? "" : " ") + std::to_string(first) + "-" + std::to_string(x - 1);
    }
    return text;
}

// The issue's own cases first: one pixel where the edges are equal, at 0 and at 100, in either window; a right edge of
// 255 and of 254; an inverted window from 1 to 254; two windows that meet edge to edge, or share an edge, by each
// logic; and window 1 from 64 to 191 joined with an empty window 2.
constexpr Windows windowCases[] = {
    {{100, 100}, 0x2, 0},
    {{0, 0}, 0x2, 0},
    {{0, 0, 100, 100}, 0x8, 0},
    {{50, 60, 0, 0}, 0x8, 0},
    {{100, 100}, 0x3, 0},
    {{10, 255}, 0x2, 0},
    {{0, 255}, 0x2, 0},
    {{255, 255}, 0x2, 0},
    {{10, 254}, 0x2, 0},
    {{254, 255}, 0x2, 0},
    {{1, 254}, 0x3, 0},
    {{0, 254}, 0x3, 0},
    {{0, 255}, 0x3, 0},
    {{20, 10}, 0x2, 0},
    {{20, 10}, 0x3, 0},
    {{10, 99, 100, 200}, 0xA, 0},
    {{10, 99, 100, 200}, 0xA, 1},
    {{10, 99, 100, 200}, 0xA, 2},
    {{10, 99, 100, 200}, 0xA, 3},
    {{10, 100, 100, 200}, 0xA, 1},
    {{10, 100, 100, 200}, 0xA, 2},
    {{64, 191, 20, 10}, 0xA, 0},
    {{64, 191, 20, 10}, 0xA, 2},
    {{64, 191, 20, 10}, 0xA, 3},
    {{0, 0, 255, 255}, 0xA, 0},
    {{10, 20, 15, 40}, 0xB, 1},
    {{10, 20, 15, 40}, 0xE, 2},
    {{10, 20, 15, 40}, 0xF, 3},
    {{20, 10, 40, 15}, 0xF, 1},
};

std::string describe(const Windows& windows) {
    std::string text = "edges";
    for (const u8 position : windows.positions)
        text += " " + std::to_string(position);
    return text + ", select " + std::to_string(windows.select) + ", logic " + std::to_string(windows.logic);
}

enum class Renderer { scanline8, scanline16, deferred8, deferred16 };

std::string nameOf(const testing::TestParamInfo<Renderer>& info) {
    constexpr const char* names[] = {"Scanline8", "Scanline16", "Deferred8", "Deferred16"};
    return names[static_cast<unsigned>(info.param)];
}

// BG1 is solid in colour 1 on every line; 32 sprites in colour 0x81 cover lines 1 to 8.
class WindowScene : public DeferredScene, public testing::WithParamInterface<Renderer> {
protected:
    static constexpr Rgb floor{8, 8, 8}, spriteColour{16, 4, 4};

    WindowScene() {
        options.deferredRendererEnabled = GetParam() == Renderer::deferred8 || GetParam() == Renderer::deferred16;
        outputFormat.sixteenBitOutput = GetParam() == Renderer::scanline16 || GetParam() == Renderer::deferred16;
        fillMap(0, Tile::solid);
        paint(1, floor);
        paint(0x81, spriteColour);
        for (unsigned n = 0; n < 32; ++n)
            setSprite(n, static_cast<int>(n * 8), 0, Tile::solid, 0x30);
    }

    static void paint(u8 index, Rgb colour) { setColour(index, colour.red | colour.green << 5 | colour.blue << 10); }

    // After a frame, in 16 bits.
    static std::array<Rgb, pictureWidth> coloursOn(unsigned line) {
        std::array<u16, pictureWidth> row;
        if (options.deferredRendererEnabled)
            composeDeferredLine16(line, false, row);
        else
            std::copy_n(frameLine16(line), pictureWidth, row.begin());
        std::array<Rgb, pictureWidth> colours;
        std::ranges::transform(row, colours.begin(), [](u16 c) { return Rgb{c >> 11, c >> 6 & 31, c & 31}; });
        return colours;
    }

    // Where a line lacks the layer that shows in `index`, or in `colour` in 16 bits.
    static std::string hiddenOn(unsigned line, u8 index, Rgb colour) {
        const auto colours = coloursOn(line);
        return stretches([&](unsigned x) {
            return outputFormat.sixteenBitOutput ? colours[x] != colour : frameLine8(line)[x] != index;
        });
    }

    static void setWindows(unsigned layer, const Windows& windows) {
        io.windowPositions = windows.positions;
        io.windowSelect[layer] = windows.select;
        const unsigned shift = layer % 4 * 2;
        u8& logic = io.windowLogic[layer / 4];
        logic = static_cast<u8>((logic & ~(3 << shift)) | windows.logic << shift);
    }
};

using BackgroundWindows = WindowScene;

TEST_P(BackgroundWindows, HideTheLayerOnThePixelsThatTheWindowsCover) {
    io.mainWindowLayers = bg1;
    for (const Windows& windows : windowCases) {
        setWindows(0, windows);
        renderFrame();
        const std::string expected = stretches([&](unsigned x) { return hides(windows, x); });
        EXPECT_EQ(hiddenOn(3, 1, floor), expected) << describe(windows) << ", alone";
        EXPECT_EQ(hiddenOn(15, 1, floor), expected) << describe(windows) << ", in a block";
    }
}

// The 16-bit deferred renderer draws no windows.
INSTANTIATE_TEST_SUITE_P(Renderers, BackgroundWindows,
                         testing::Values(Renderer::scanline8, Renderer::scanline16, Renderer::deferred8), nameOf);

using SpriteWindow = WindowScene;

// BG1 is given the sprites' nibble, but another logic: it takes over their mask only where the two are the same.
TEST_P(SpriteWindow, HidesTheSpritesOnThePixelsThatItCoversAndLendsItsMaskOnlyWhereItIsTheSame) {
    io.mainScreenLayers = io.mainWindowLayers = bg1 | obj;
    for (const Windows& windows : windowCases) {
        const Windows ofBg1{windows.positions, windows.select, static_cast<u8>((windows.logic + 1) % 4)};
        setWindows(objWindowIndex, windows);
        setWindows(0, ofBg1);
        renderFrame();
        EXPECT_EQ(hiddenOn(3, 0x81, spriteColour), stretches([&](unsigned x) { return hides(windows, x); }))
            << describe(windows);
        EXPECT_EQ(hiddenOn(15, 1, floor), stretches([&](unsigned x) { return hides(ofBg1, x); }))
            << describe(ofBg1) << ", on BG1";
    }
}

// The deferred renderer has no sprite window.
INSTANTIATE_TEST_SUITE_P(Renderers, SpriteWindow, testing::Values(Renderer::scanline8, Renderer::scanline16), nameOf);

using ColourWindow = WindowScene;

// BG1 has the fixed colour added, where CGWSEL bits 4 and 5 let colour math act: everywhere, inside the colour window,
// outside it or nowhere; and it is black first where bits 6 and 7 clip it: nowhere, outside, inside or everywhere.
// With neither window enabled the colour window is empty.
TEST_P(ColourWindow, LimitsColourMathAndClipsToBlackOnThePixelsThatItCovers) {
    constexpr Rgb black{0, 0, 0};
    io.colourMathSelect = bg1;
    io.fixedColour = {0, 0, 16};
    const auto withFixedColour = [](Rgb colour) { return Rgb{colour.red, colour.green, colour.blue + 16}; };
    std::vector<Windows> cases{{{10, 20, 30, 40}, 0x0, 0}, {{10, 20, 30, 40}, 0x5, 0}};
    cases.insert(cases.end(), std::begin(windowCases), std::end(windowCases));
    for (const Windows& windows : cases) {
        setWindows(colourWindowIndex, windows);
        for (unsigned clip = 0; clip < 4; ++clip)
            for (unsigned math = 0; math < 4; ++math) {
                io.colourMathControl = static_cast<u8>(clip << 6 | math << 4);
                renderFrame();
                const auto colours = coloursOn(3);
                for (unsigned x = 0; x < lineWidth; ++x) {
                    const bool inside = hides(windows, x);
                    const bool clipped = clip == 3 || (clip == 1 && !inside) || (clip == 2 && inside);
                    const bool acts = math == 0 || (math == 1 && inside) || (math == 2 && !inside);
                    const Rgb main = clipped ? black : floor;
                    ASSERT_EQ(colours[x], acts ? withFixedColour(main) : main)
                        << describe(windows) << ", CGWSEL " << +io.colourMathControl << ", x " << x;
                }
            }
    }
}

// Halved, the fixed colour darkens BG1 inside the colour window: (8 + 0) / 2 and (8 + 16) / 2. Lines 2 to 99 turn the
// window off, which leaves it empty and colour math nowhere; line 100 turns it on again, over the whole line, with
// every other register as it was, so a line may keep nothing of what it took from the lines without it.
TEST_P(ColourWindow, TurnedOnAgainHalvesTheFixedColourAsItDidBeforeItWasTurnedOff) {
    io.fixedColour = {0, 0, 16};
    io.colourMathControl = 0x10;
    io.windowPositions = {0, 255};
    renderFrame([](unsigned line) {
        io.colourMathSelect = line == 1 ? bg1 : Cgadsub::half | bg1;
        io.windowSelect[colourWindowIndex] = line == 1 || line >= 100 ? 0x2 : 0x0;
    });
    const auto on = [](unsigned line) { return coloursOn(line)[128]; };
    EXPECT_EQ(on(1), (Rgb{8, 8, 24}));
    EXPECT_EQ(on(50), floor);
    EXPECT_EQ(on(100), (Rgb{4, 4, 12}));
    EXPECT_EQ(on(150), (Rgb{4, 4, 12}));
}

// The colour window limits colour math in 16 bits only.
INSTANTIATE_TEST_SUITE_P(Renderers, ColourWindow, testing::Values(Renderer::scanline16, Renderer::deferred16), nameOf);

using ColourWindowIn256Colours = WindowScene;

// With no colour math, what CGWSEL clips to black, outside the colour window or inside it, is what shows of BG1.
TEST_P(ColourWindowIn256Colours, ClipsToBlackOnThePixelsThatItCovers) {
    std::vector<Windows> cases{{{10, 20, 30, 40}, 0x0, 0}};
    cases.insert(cases.end(), std::begin(windowCases), std::end(windowCases));
    for (const Windows& windows : cases) {
        setWindows(colourWindowIndex, windows);
        for (const bool inside : {false, true}) {
            io.colourMathControl = inside ? 0x80 : 0x40;
            renderFrame();
            EXPECT_EQ(hiddenOn(3, 1, floor), stretches([&](unsigned x) { return hides(windows, x) == inside; }))
                << describe(windows) << ", CGWSEL " << +io.colourMathControl;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, ColourWindowIn256Colours, testing::Values(Renderer::scanline8, Renderer::deferred8),
                         nameOf);

} // namespace
} // namespace tavro::test
