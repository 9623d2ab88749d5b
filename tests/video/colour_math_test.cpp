// Colour math as the console does it, in both renderers of 16-bit pictures. The colours are worked out by hand, or by
// the model of the console's rule, field by field.
#include "support/colour_math_model.h"
#include "support/headless.h"
#include "support/rgb.h"
#include "video/deferred/deferred_scene.h"
#include "video/windows.h"

#include <optional>

namespace tavro::test {
namespace {

using namespace LayerBit;

// BG1 is a floor in colour 1, with a hole over columns 24 to 31 where the backdrop shows. A sprite in colour 0x81 lies
// on columns 8 to 15 of line 50, which is looked at: 10 has the sprite over the floor, 26 the backdrop, 40 the floor.
class ColourMath : public DeferredScene, public testing::WithParamInterface<bool> {
protected:
    static constexpr Rgb backdrop{2, 4, 6}, floor{20, 10, 4};
    static constexpr unsigned overSprite = 10, overBackdrop = 26, overFloor = 40;

    ColourMath() {
        options.deferredRendererEnabled = GetParam();
        outputFormat.sixteenBitOutput = true;
        fillMap(0, [](unsigned column, unsigned) { return column % 32 == 3 ? Tile::blank : Tile::solid; });
        paint(0, backdrop);
        paint(1, floor);
    }

    static void paint(u8 index, Rgb colour) { setColour(index, colour.red | colour.green << 5 | colour.blue << 10); }

    static void placeSprite(Rgb colour, u8 priority) {
        setSprite(0, 8, 49, Tile::solid, priority << 4);
        paint(0x81, colour);
    }

    static Rgb shown(unsigned x) {
        renderFrame();
        return shownAfterFrame(x);
    }

    static Rgb shownAfterFrame(unsigned x, unsigned line = 50) {
        std::array<u16, pictureWidth> row;
        if (GetParam())
            composeDeferredLine16(line, false, row);
        else
            std::copy_n(frameLine16(line), pictureWidth, row.begin());
        if (GetParam() && outputFormat.vesaMode555)
            return {row[x] >> 10 & 31, row[x] >> 5 & 31, row[x] & 31};
        return {row[x] >> 11, row[x] >> 6 & 31, row[x] & 31};
    }
};

// Clouds behind the floor, on both screens: only the sub screen's addition brings them into the floor's colour math.
// Without it the fixed colour alone is added.
TEST_P(ColourMath, ASpriteOnTheSubScreenIsAddedOnlyWhenTheSubScreenIs) {
    io.mainScreenLayers = bg1 | obj;
    io.subScreenLayers = obj;
    io.colourMathSelect = bg1;
    io.fixedColour = {2, 2, 2};
    placeSprite({8, 8, 8}, 0);

    const Rgb floorAndFixed{22, 12, 6};
    EXPECT_EQ(shown(overSprite), floorAndFixed);
    EXPECT_EQ(shown(overFloor), floorAndFixed);

    io.colourMathControl = Cgwsel::addSubScreen;
    EXPECT_EQ(shown(overSprite), (Rgb{28, 18, 12}));
    EXPECT_EQ(shown(overFloor), floorAndFixed);
}

// A shadow drawn on the sub screen and halved against the floor. Around it the fixed colour, (1, 1, 1), is added and
// not halved, so it lightens each field of the floor by one step.
TEST_P(ColourMath, ASumIsHalvedOnlyWhereALayerDrewTheSubScreen) {
    io.mainScreenLayers = bg1;
    io.subScreenLayers = obj;
    io.colourMathControl = Cgwsel::addSubScreen;
    io.colourMathSelect = Cgadsub::half | bg1;
    io.fixedColour = {1, 1, 1};
    placeSprite({4, 2, 2}, 3);

    EXPECT_EQ(shown(overSprite), (Rgb{12, 6, 3}));
    EXPECT_EQ(shown(overFloor), (Rgb{21, 11, 5}));
    EXPECT_EQ(shown(overBackdrop), backdrop);

    io.fixedColour = {};
    EXPECT_EQ(shown(overSprite), (Rgb{12, 6, 3}));
    EXPECT_EQ(shown(overFloor), floor);
}

TEST_P(ColourMath, TheBackdropTakesPartOnlyWhenCgadsubSelectsIt) {
    const struct {
        u8 mainLayers, select;
        Rgb atBackdrop;
    } cases[] = {
        {bg1, bg1, backdrop},
        {bg1 | obj, bg1, backdrop},
        {bg1, bg1 | LayerBit::backdrop, {4, 6, 8}},
        {bg1 | obj, bg1 | LayerBit::backdrop, {4, 6, 8}},
    };
    io.fixedColour = {2, 2, 2};
    placeSprite({8, 8, 8}, 3);
    for (const auto& [mainLayers, select, atBackdrop] : cases) {
        io.mainScreenLayers = mainLayers;
        io.colourMathSelect = select;
        EXPECT_EQ(shown(overBackdrop), atBackdrop) << "TM " << +mainLayers << ", CGADSUB " << +select;
        EXPECT_EQ(shown(overFloor), (Rgb{22, 12, 6})) << "TM " << +mainLayers << ", CGADSUB " << +select;
    }
}

// A sprite on the sub screen only, over the hole in the floor. It shows only as the addend of the backdrop's colour
// math, where the sub screen is added; a line that blends nothing with it, among lines that do, does not show it.
TEST_P(ColourMath, TheSubScreenShowsOnlyThroughColourMath) {
    const struct {
        u8 cgwsel, select;
        Rgb atHole;
    } cases[] = {
        {0, 0, backdrop},
        {Cgwsel::addSubScreen, 0, backdrop},
        {0, bg1, backdrop},
        {Cgwsel::addSubScreen, bg1, backdrop},
        {0, LayerBit::backdrop, {4, 6, 8}},                 // and the fixed colour
        {0, Cgadsub::half | LayerBit::backdrop, {2, 3, 4}}, // halved, as no sub screen is added
        {0, Cgadsub::subtract | LayerBit::backdrop, {0, 2, 4}},
        {Cgwsel::addSubScreen, LayerBit::backdrop, {10, 12, 14}},
        {Cgwsel::addSubScreen, Cgadsub::half | LayerBit::backdrop, {5, 6, 7}},
    };
    io.mainScreenLayers = bg1;
    io.subScreenLayers = obj;
    io.fixedColour = {2, 2, 2};
    setSprite(0, 24, 49, Tile::solid, 3 << 4);
    paint(0x81, {8, 8, 8});
    for (const auto& [cgwsel, select, atHole] : cases) {
        io.colourMathControl = cgwsel;
        renderFrame([select](unsigned line) { io.colourMathSelect = line == 10 ? bg1 : select; });
        EXPECT_EQ(shownAfterFrame(overBackdrop), atHole) << "CGWSEL " << +cgwsel << ", CGADSUB " << +select;
    }
}

// A difference is halved by the rule of a sum. Around the shadow the fixed colour is subtracted whole.
TEST_P(ColourMath, ADifferenceIsHalvedOnlyWhereALayerDrewTheSubScreen) {
    io.mainScreenLayers = bg1;
    io.subScreenLayers = obj;
    io.colourMathControl = Cgwsel::addSubScreen;
    io.colourMathSelect = Cgadsub::subtract | bg1;
    io.fixedColour = {2, 2, 2};
    placeSprite({4, 2, 2}, 3);

    const Rgb floorLessFixed{18, 8, 2};
    EXPECT_EQ(shown(overSprite), (Rgb{16, 8, 2}));
    EXPECT_EQ(shown(overFloor), floorLessFixed);

    io.colourMathSelect |= Cgadsub::half;
    EXPECT_EQ(shown(overSprite), (Rgb{8, 4, 1}));
    EXPECT_EQ(shown(overFloor), floorLessFixed);
    EXPECT_EQ(shown(overBackdrop), backdrop);

    // Without the sub screen the fixed colour alone is subtracted, and halved everywhere: (18, 8, 2) / 2.
    io.colourMathControl = 0;
    EXPECT_EQ(shown(overSprite), (Rgb{9, 4, 1}));
    EXPECT_EQ(shown(overFloor), (Rgb{9, 4, 1}));
}

// The floor's colour from line 40, {9, 9, 9}, with the fixed colour {2, 2, 2} added and subtracted.
struct FloorBlend {
    u8 select;
    Rgb atFloor;
};
const FloorBlend newFloorBlends[] = {
    {bg1, {11, 11, 11}},
    {Cgadsub::subtract | bg1, {7, 7, 7}},
};

// The floor changes colour on line 40 under a fixed colour that stays. A sprite over columns 12 to 19 is not blended:
// its edges fall inside groups of eight pixels, of which some are blended and some not.
TEST_P(ColourMath, ABlendFollowsThePaletteUnderAFixedColourThatStays) {
    io.mainScreenLayers = bg1 | obj;
    io.fixedColour = {2, 2, 2};
    setSprite(0, 12, 49, Tile::solid, 3 << 4);
    for (const auto& [select, atFloor] : newFloorBlends) {
        io.colourMathSelect = select;
        paint(1, floor);
        paint(0x81, {8, 8, 8});
        renderFrame([](unsigned line) {
            if (line == 40)
                paint(1, {9, 9, 9});
        });
        for (const unsigned x : {10u, 21u, overFloor})
            EXPECT_EQ(shownAfterFrame(x), atFloor) << "CGADSUB " << +select << ", x " << x;
        EXPECT_EQ(shownAfterFrame(14), (Rgb{8, 8, 8})) << "CGADSUB " << +select;
    }
}

// A fixed colour that changes on every line, between two colours as a gradient runs through its own in each frame, and
// a floor that changes colour on line 40. Line 50 blends the floor as it is then with the fixed colour of that line.
TEST_P(ColourMath, ABlendFollowsThePaletteUnderAFixedColourThatChangesOnEachLine) {
    io.mainScreenLayers = bg1;
    for (const auto& [select, atFloor] : newFloorBlends) {
        io.colourMathSelect = select;
        for (unsigned frame = 0; frame < 2; ++frame) {
            paint(1, floor);
            renderFrame([](unsigned line) {
                io.fixedColour = line % 2 ? FixedColour{4, 4, 4} : FixedColour{2, 2, 2};
                if (line == 40)
                    paint(1, {9, 9, 9});
            });
            EXPECT_EQ(shownAfterFrame(overFloor), atFloor) << "CGADSUB " << +select << ", frame " << frame;
        }
    }
}

// A sprite on both screens is drawn as it is, whatever its palette.
TEST_P(ColourMath, OnlySpritesOfPalettesFourToSevenBlend) {
    const struct {
        u8 subLayers, cgwsel, palette;
        Rgb atSprite;
    } cases[] = {
        {0, 0, 3, {8, 8, 8}},
        {0, 0, 4, {10, 10, 10}},
        {obj, 0, 3, {8, 8, 8}},
        {obj, 0, 4, {10, 10, 10}},
        {obj, Cgwsel::addSubScreen, 3, {8, 8, 8}},
        {obj, Cgwsel::addSubScreen, 4, {8, 8, 8}},
    };
    io.mainScreenLayers = bg1 | obj;
    io.colourMathSelect = obj;
    io.fixedColour = {2, 2, 2};
    for (const auto& [subLayers, cgwsel, palette, atSprite] : cases) {
        io.subScreenLayers = subLayers;
        io.colourMathControl = cgwsel;
        setSprite(0, 8, 49, Tile::solid, 3 << 4 | palette << 1);
        paint(0x81 + 16 * palette, {8, 8, 8});
        EXPECT_EQ(shown(overSprite), atSprite)
            << "TS " << +subLayers << ", CGWSEL " << +cgwsel << ", palette " << +palette;
        EXPECT_EQ(shown(overFloor), floor);
    }
}

// The whole scene of a game, on screen. The sky is the backdrop, which takes no part; above line 120 the fixed colour
// alone is added to the floor, so the cloud behind it stays hidden; below, a shadow on the sub screen is halved with
// it.
TEST_P(ColourMath, AMode7FloorHidesTheCloudsBehindItAndTakesAShadow) {
    Headless tavro;
    tavro.addCartridge("video/mode7_floor");
    if (GetParam())
        tavro.write("config/tavro/tavro.cfg", "NewGfx = 1\n");
    tavro.play("wait 30\nscreen shot.png", {"-v", "3", "game.smc"});
    const Screenshot screen = tavro.picture("shot.png");
    const auto at = [&](int x, int y) {
        const u32 pixel = screen.at(32 + x, 8 + y);
        return Rgb{static_cast<int>(pixel >> 19), static_cast<int>(pixel >> 11 & 31),
                   static_cast<int>(pixel >> 3 & 31)};
    };
    EXPECT_EQ(at(100, 30), (Rgb{4, 8, 20}));   // sky
    EXPECT_EQ(at(50, 55), (Rgb{12, 12, 12}));  // the cloud above the horizon
    EXPECT_EQ(at(50, 70), (Rgb{22, 12, 6}));   // and below it
    EXPECT_EQ(at(100, 70), (Rgb{22, 12, 6}));  // the floor and the fixed colour
    EXPECT_EQ(at(100, 140), (Rgb{21, 11, 5})); // the floor and (1, 1, 1)
    EXPECT_EQ(at(160, 160), (Rgb{12, 6, 3}));  // the floor and the shadow, halved
}

// ---- Halving against the fixed colour, and the main screen clipped to black ----

constexpr Rgb black{0, 0, 0};

// What the console shows where colour math acts on a pixel. The addend is the sub screen where it is added and a layer
// drew it, else the fixed colour, and the half bit halves but where the fixed colour stands in for the sub screen's
// backdrop. A main screen clipped to black halves nothing, and black less anything is black.
Rgb consoleColourMath(Rgb main, u8 cgwsel, u8 cgadsub, std::optional<Rgb> subDrawn, Rgb fixed, bool clipped) {
    const bool addsSubScreen = cgwsel & Cgwsel::addSubScreen;
    const bool subtract = cgadsub & Cgadsub::subtract;
    const Rgb addend = addsSubScreen && subDrawn ? *subDrawn : fixed;
    if (clipped)
        return subtract ? black : colourMath(black, addend, false, false);
    const bool halved = cgadsub & Cgadsub::half && !(addsSubScreen && !subDrawn);
    return colourMath(main, addend, subtract, halved);
}

// Every pair of the values at which a field's sum or difference carries, stops or halves with a remainder, in each
// field beside others that could carry or borrow into it. The colour is the backdrop's and BG1's, or black where the
// main screen is clipped, and the addend both the fixed colour and a sprite on the sub screen over columns 8 to 15;
// the deferred renderer composes for both cards.
TEST_P(ColourMath, EachFieldFollowsTheConsolesRuleAtItsEdges) {
    constexpr int edges[] = {0, 1, 15, 16, 30, 31};
    constexpr int pairs = std::size(edges) * std::size(edges);
    const auto pairAt = [&](int n) { return std::pair{edges[n % pairs / 6], edges[n % 6]}; };
    io.mainScreenLayers = bg1;
    io.subScreenLayers = obj;
    for (const bool card555 : {false, true}) {
        if (card555 && !GetParam())
            continue; // the scanline renderer draws in the host's layout for either card
        outputFormat.vesaMode555 = card555;
        for (int n = 0; n < pairs; ++n) {
            const auto [mainRed, addendRed] = pairAt(n);
            const auto [mainGreen, addendGreen] = pairAt(n + 7);
            const auto [mainBlue, addendBlue] = pairAt(n + 13);
            const Rgb main{mainRed, mainGreen, mainBlue}, addend{addendRed, addendGreen, addendBlue};
            paint(0, main);
            paint(1, main);
            placeSprite(addend, 0);
            io.fixedColour = {static_cast<u8>(addendRed), static_cast<u8>(addendGreen), static_cast<u8>(addendBlue)};
            for (const int rule : {0, +Cgadsub::half, +Cgadsub::subtract, Cgadsub::subtract | Cgadsub::half})
                for (const int clip : {0, 3 << Cgwsel::clipRegionShift})
                    for (const u8 addsSubScreen : {u8{0}, Cgwsel::addSubScreen}) {
                        const u8 cgwsel = static_cast<u8>(clip | addsSubScreen);
                        io.colourMathControl = cgwsel;
                        io.colourMathSelect = rule | bg1 | LayerBit::backdrop;
                        renderFrame();
                        for (const unsigned x : {overSprite, overBackdrop, overFloor}) {
                            const auto sub = x == overSprite ? std::optional{addend} : std::nullopt;
                            EXPECT_EQ(shownAfterFrame(x),
                                      consoleColourMath(main, cgwsel, io.colourMathSelect, sub, addend, clip != 0))
                                << main << " and " << addend << ", CGWSEL " << +cgwsel << ", CGADSUB "
                                << +io.colourMathSelect << ", x " << x << (card555 ? ", 5:5:5" : "");
                        }
                    }
        }
    }
}

// CGWSEL bits 4 and 5 let colour math act everywhere, inside the colour window, outside it or nowhere.
bool colourMathActs(unsigned mathRegion, bool inWindow) {
    return mathRegion == 0 || (mathRegion == 1 && inWindow) || (mathRegion == 2 && !inWindow);
}

// The backdrop, or BG1 over it, in blue 15, against the fixed colours blue 0 and blue 1. A sprite in blue 6 on the sub
// screen alone lies under column 10; column 40 has nothing on the sub screen. Both lie outside the colour window, on
// columns 100 to 149, which may keep colour math from them.
TEST_P(ColourMath, HalvesAgainstTheFixedColourButWhereItStandsInForTheSubScreensBackdrop) {
    constexpr Rgb blue15{0, 0, 15}, subSprite{0, 0, 6};
    paint(0, blue15);
    paint(1, blue15);
    io.subScreenLayers = obj;
    io.windowSelect[colourWindowIndex] = WindowSelect::enable1;
    io.windowPositions = {100, 149, 0, 0};
    placeSprite(subSprite, 0);
    for (const u8 mainLayers : {u8{0}, bg1})
        for (const u8 addsSubScreen : {u8{0}, Cgwsel::addSubScreen})
            for (unsigned mathRegion = 0; mathRegion < 4; ++mathRegion)
                for (const u8 subtract : {u8{0}, Cgadsub::subtract})
                    for (const u8 fixedBlue : {0, 1}) {
                        const u8 cgwsel = static_cast<u8>(mathRegion << Cgwsel::mathRegionShift | addsSubScreen);
                        io.mainScreenLayers = mainLayers;
                        io.colourMathControl = cgwsel;
                        io.colourMathSelect = Cgadsub::half | subtract | (mainLayers ? bg1 : LayerBit::backdrop);
                        io.fixedColour = {0, 0, fixedBlue};
                        renderFrame();
                        for (const unsigned x : {overSprite, overFloor}) {
                            const auto sub = x == overSprite ? std::optional{subSprite} : std::nullopt;
                            const Rgb expected = colourMathActs(mathRegion, false)
                                                     ? consoleColourMath(blue15, cgwsel, io.colourMathSelect, sub,
                                                                         {0, 0, fixedBlue}, false)
                                                     : blue15;
                            EXPECT_EQ(shownAfterFrame(x), expected)
                                << "TM " << +mainLayers << ", CGWSEL " << +cgwsel << ", CGADSUB "
                                << +io.colourMathSelect << ", fixed blue " << +fixedBlue << ", x " << x;
                        }
                    }

    // By hand: (15 + 0) / 2 and (15 + 1) / 2.
    io.mainScreenLayers = 0;
    io.colourMathControl = 0;
    io.colourMathSelect = 0x60;
    io.fixedColour = {};
    EXPECT_EQ(shown(overFloor), (Rgb{0, 0, 7}));
    io.fixedColour = {0, 0, 1};
    EXPECT_EQ(shown(overFloor), (Rgb{0, 0, 8}));
}

// A mode 7 line whose plane is clear, with a sprite on the sub screen alone over columns 8 to 15. CGWSEL lets colour
// math act only inside the colour window, on columns 100 to 149, or nowhere: where it does not, the main screen shows
// alone.
TEST_P(ColourMath, WhereColourMathIsBarredAMode7LineShowsTheMainScreenAlone) {
    for (unsigned address = 0; address < 0x8000; address += 2)
        writeVramWord(address, 0);
    io.objNameBase = 0x8000; // the sprite's tiles, beyond the plane
    paintTile(0x400 + Tile::solid, [](int, int) { return 1; });
    io.bgMode = 7;
    io.mode7Matrix = {.a = 0x100, .d = 0x100};
    io.mainScreenLayers = bg1;
    io.subScreenLayers = obj;
    io.windowSelect[colourWindowIndex] = WindowSelect::enable1;
    io.windowPositions = {100, 149, 0, 0};
    placeSprite({8, 8, 8}, 0);
    for (const unsigned region : {1, 3})
        for (const u8 select : {u8{0}, LayerBit::backdrop, bg1}) {
            io.colourMathControl = static_cast<u8>(Cgwsel::addSubScreen | region << Cgwsel::mathRegionShift);
            io.colourMathSelect = select;
            EXPECT_EQ(shown(overSprite), backdrop) << "CGWSEL " << +io.colourMathControl << ", CGADSUB " << +select;
        }
    // A black fixed colour, halved, is colour math too, which CGWSEL keeps from the pixel: outside the window, in an
    // empty colour window, or everywhere.
    io.fixedColour = {};
    io.colourMathSelect = Cgadsub::half | bg1;
    for (const u8 windows : {WindowSelect::enable1, u8{0}})
        for (const unsigned region : {1, 3}) {
            io.windowSelect[colourWindowIndex] = windows;
            io.colourMathControl = static_cast<u8>(region << Cgwsel::mathRegionShift);
            EXPECT_EQ(shown(overSprite), backdrop) << "CGWSEL " << +io.colourMathControl << ", windows " << +windows;
        }
}

// A fade, in which the fixed colour stays as it is: it is dimmed with the rest, in each frame.
TEST_P(ColourMath, AFadeDimsTheFixedColourWithTheRest) {
    constexpr Rgb fixed{8, 8, 8};
    io.mainScreenLayers = bg1;
    io.colourMathSelect = bg1;
    io.fixedColour = {8, 8, 8};
    for (const int brightness : {15, 11, 7, 3, 7, 15}) {
        io.screenBrightness = static_cast<u8>(brightness);
        const auto dim = [=](Rgb c) {
            return Rgb{c.red * brightness / 15, c.green * brightness / 15, c.blue * brightness / 15};
        };
        EXPECT_EQ(shown(overFloor), colourMath(dim(floor), dim(fixed), false, false)) << "brightness " << brightness;
    }
}

// A mode 7 floor in (21, 11, 5) with nothing on the sub screen, under the fixed colour (1, 1, 1) down to line 49 and
// black from line 50 on: there colour math reaches no pixel, and the floor keeps its colours to the bit, but where the
// fixed colour is halved with it.
TEST_P(ColourMath, AMode7LineWhoseColourMathReachesNoPixelKeepsThePlanesColours) {
    constexpr Rgb plane{21, 11, 5};
    for (unsigned address = 0; address < 0x8000; address += 2)
        writeVramWord(address, address < 128 ? 1 << 8 : 0); // the map's tile 0, all in colour 1
    io.bgMode = 7;
    io.mode7Matrix = {.a = 0x100, .d = 0x100};
    io.mainScreenLayers = bg1;
    paint(1, plane);
    for (const u8 cgwsel : {u8{0}, Cgwsel::addSubScreen})
        for (const int rule : {0, +Cgadsub::half, +Cgadsub::subtract, Cgadsub::subtract | Cgadsub::half}) {
            io.colourMathControl = cgwsel;
            io.colourMathSelect = rule | bg1;
            renderFrame([](unsigned line) { io.fixedColour = line < 50 ? FixedColour{1, 1, 1} : FixedColour{}; });
            const bool halves = rule & Cgadsub::half && !cgwsel;
            for (const unsigned line : {49u, 50u, 51u}) {
                const Rgb fixed = line < 50 ? Rgb{1, 1, 1} : black;
                EXPECT_EQ(shownAfterFrame(overFloor, line), colourMath(plane, fixed, rule & Cgadsub::subtract, halves))
                    << "CGWSEL " << +cgwsel << ", CGADSUB " << +io.colourMathSelect << ", line " << line;
            }
        }
}

// An iris: window 1 covers columns 100 to 149. The floor is clipped to black outside it, inside it, nowhere or
// everywhere, with no colour math, with the fixed colour added, added and halved, subtracted and halved, and with and
// without the sub screen, on which a sprite in (8, 8, 8) lies under columns 8 to 15; and the same window lets colour
// math act everywhere, inside it, outside it or nowhere. The backdrop, in the hole over columns 24 to 31, takes no part
// in colour math.
TEST_P(ColourMath, ClipsTheMainScreenToBlackBeforeColourMathWhereTheColourWindowSays) {
    constexpr Rgb fixed{4, 4, 4}, subSprite{8, 8, 8};
    io.windowSelect[colourWindowIndex] = WindowSelect::enable1;
    io.windowPositions = {100, 149, 0, 0};
    io.mainScreenLayers = bg1;
    io.subScreenLayers = obj;
    io.fixedColour = {4, 4, 4};
    placeSprite(subSprite, 0);
    for (const int cgadsub : {0, bg1 + 0, Cgadsub::half | bg1, Cgadsub::subtract | Cgadsub::half | bg1})
        for (const u8 addsSubScreen : {u8{0}, Cgwsel::addSubScreen})
            for (unsigned region = 0; region < 4; ++region)
                for (unsigned mathRegion = 0; mathRegion < 4; ++mathRegion) {
                    const u8 cgwsel = static_cast<u8>(region << Cgwsel::clipRegionShift |
                                                      mathRegion << Cgwsel::mathRegionShift | addsSubScreen);
                    io.colourMathControl = cgwsel;
                    io.colourMathSelect = cgadsub;
                    renderFrame();
                    for (const unsigned x : {10u, overBackdrop, overFloor, 100u, 149u, 150u, 200u}) {
                        const bool inWindow = x >= 100 && x <= 149;
                        const bool clipped = region == 3 || (region == 1 && !inWindow) || (region == 2 && inWindow);
                        const bool mathActs =
                            cgadsub & bg1 && x != overBackdrop && colourMathActs(mathRegion, inWindow);
                        const Rgb main = x == overBackdrop ? backdrop : floor;
                        const auto sub = x == 10 ? std::optional{subSprite} : std::nullopt;
                        const Rgb expected = mathActs  ? consoleColourMath(main, cgwsel, cgadsub, sub, fixed, clipped)
                                             : clipped ? black
                                                       : main;
                        EXPECT_EQ(shownAfterFrame(x), expected)
                            << "CGWSEL " << +cgwsel << ", CGADSUB " << +cgadsub << ", x " << x;
                    }
                }
}

INSTANTIATE_TEST_SUITE_P(Renderers, ColourMath, testing::Bool(),
                         [](const auto& info) { return info.param ? "Deferred" : "Scanline"; });

} // namespace
} // namespace tavro::test
