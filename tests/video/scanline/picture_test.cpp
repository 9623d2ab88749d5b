// Small scenes whose pixels were worked out by hand.
#include "core/cartridge.h"
#include "core/game_quirks.h"
#include "core/scheduler/scheduler.h"
#include "settings/config.h"
#include "video/frame_buffer.h"
#include "video/output_format.h"
#include "video/palette.h"
#include "video/scene.h"
#include "video/tile_cache.h"
#include "video/video.h"

#include <gtest/gtest.h>

namespace tavro::test {
namespace {

using namespace LayerBit;

// A CGRAM word, with red in the lowest five bits. Each component must stay below 32 or it spills
// into the next: bgr(31, 0, 0) is 0x001F.
constexpr u16 bgr(unsigned red, unsigned green, unsigned blue) { return red | green << 5 | blue << 10; }
// The 5-6-5 colour that the 16-bit output holds. Green is still given in five bits, so the lowest
// of its six bits stays 0; host(31, 0, 0) is 0xF800.
constexpr u16 host(unsigned red, unsigned green, unsigned blue) { return red << 11 | green << 6 | blue; }

// Mode 1. Tile n of 1 to 15 is solid in colour n, for the backgrounds and the sprites alike; BG1 is all tile 1 and
// BG2 all tile 2. Only BG1 is shown.
class ScanlinePicture : public testing::Test {
protected:
    // The maps start at 0x8000, 0xA000 and 0xC000, far above the solid tiles, which end at 0x200.
    // The gap of 0x2000 bytes leaves room for a second 32x32 screen behind the first.
    static constexpr unsigned mapOf(unsigned bg) { return 0x8000 + bg * 0x2000; }

    void SetUp() override {
        clearScene();
        io.bgMode = 1;
        io.mainScreenLayers = bg1;
        for (unsigned tile = 1; tile < 16; ++tile)
            setTile(tile, [=](unsigned) { return tile; });
        // The shift turns a byte address into a BGnSC value, 0x8000 into 0x40. The two low bits,
        // which give the map's size, stay 0 for a single 32x32 screen.
        for (unsigned bg = 0; bg < 3; ++bg)
            setBgMap(bg, mapOf(bg) >> 9);
        fillMap(0, 1);
        fillMap(1, 2);
    }

    // Writes a 4-bit tile whose eight rows are alike. Only the low four bits of a colour are used,
    // two planes at a time.
    static void setTile(unsigned tile, const std::function<unsigned(unsigned x)>& colourAt) {
        for (unsigned pair = 0; pair < 2; ++pair) {
            // The lower plane of the pair goes into the low byte and the upper one into the high
            // byte, with the leftmost pixel in bit 7 of each. A solid colour 2 gives 0xFF00 for
            // the first pair and 0 for the second.
            u16 planes = 0;
            for (unsigned x = 0; x < 8; ++x)
                planes |= ((colourAt(x) >> pair * 2 & 1) | (colourAt(x) >> pair * 2 & 2) << 7) << (7 - x);
            for (unsigned y = 0; y < 8; ++y)
                writeVramWord(tile * 32 + pair * 16 + y * 2, planes);
        }
    }

    // A row is 32 entries of two bytes, so row 32 is the first row of the next screen, 0x800 bytes
    // on.
    static void setEntry(unsigned bg, unsigned column, unsigned row, u16 entry) {
        writeVramWord(mapOf(bg) + row * 64 + column * 2, entry);
    }

    static void fillMap(unsigned bg, u16 entry) {
        // The column runs on past 31 into the following rows, so 1024 entries fill one screen.
        for (unsigned n = 0; n < 1024; ++n)
            setEntry(bg, n, 0, entry);
    }

    // The stretches of line 1 that do not have this index, as "10-20 30-255".
    static std::string columnsWithout(u8 index) {
        // Draws the frame itself, so callers may read other pixels of it afterwards. It reads
        // indices and thus needs the 8-bit output.
        renderFrame();
        std::string text;
        for (int x = 0; x < pictureWidth; ++x) {
            const int first = x;
            // Stops on a pixel that has the index, or at the end of the line. The outer loop may
            // step over that pixel, as it belongs to no stretch: with 10 to 20 hidden, x stops at
            // 21 and "10-20" is added.
            while (x < pictureWidth && frameLine8(1)[x] != index)
                ++x;
            if (x > first)
                text += (text.empty() ? "" : " ") + std::to_string(first) + "-" + std::to_string(x - 1);
        }
        return text;
    }

    // Leaves the output at 16 bits for whatever the test does next.
    static u16 colourAt(unsigned x) {
        outputFormat.sixteenBitOutput = true;
        renderFrame();
        return frameLine16(1)[x];
    }
};

TEST_F(ScanlinePicture, WindowsHaveTheirEdgesOnTheRightColumns) {
    // The positions are left and right of window 1, then of window 2, with both edges inside. In
    // the selection, 2 and 8 switch on windows 1 and 2, and 1 and 4 invert them. Logic 0 to 3 is
    // OR, AND, XOR and XNOR: windows 10-40 and 30-60 overlap on 30-40, which is all that AND hides
    // and what XOR leaves visible.
    const struct {
        std::array<u8, 4> positions;
        u8 select, logic;
        const char* hidden;
    } cases[] = {
        {{10, 20}, 0x2, 0, "10-20"},
        {{0, 0, 10, 20}, 0xC, 0, "0-9 21-255"},
        {{20, 20}, 0x2, 0, "20-20"},
        {{20, 20}, 0x3, 0, "0-19 21-255"},
        {{254, 255}, 0x2, 0, "254-255"},
        {{0, 100}, 0x3, 0, "101-255"},
        {{1, 254}, 0x3, 0, "0-0 255-255"},
        {{10, 40, 30, 60}, 0xA, 0, "10-60"},
        {{10, 40, 30, 60}, 0xA, 1, "30-40"},
        {{10, 40, 30, 60}, 0xA, 2, "10-29 41-60"},
        {{10, 40, 30, 60}, 0xA, 3, "0-9 30-40 61-255"},
        {{0, 5, 9, 10}, 0xA, 0, "0-5 9-10"},
    };
    io.mainWindowLayers = bg1;
    for (const auto& [positions, select, logic, hidden] : cases) {
        io.windowPositions = positions;
        io.windowSelect[0] = select;
        io.windowLogic[0] = logic;
        EXPECT_EQ(columnsWithout(1), hidden) << "select " << +select << ", logic " << +logic;
    }

    // Once the sprites have had the same window, the background shares their mask, which is the same.
    io.windowPositions = {10, 20};
    io.windowSelect[0] = io.windowSelect[4] = 0x2;
    io.mainWindowLayers = bg1 | obj;
    EXPECT_EQ(columnsWithout(1), "10-20");
    io.mainWindowLayers = bg1;
    EXPECT_EQ(columnsWithout(1), "10-20");
}

TEST_F(ScanlinePicture, MosaicBlocksStartWhereEachDepthStartsThem) {
    // Pixel x has index 1 + x % 8 in palette x / 8 % 8, which is also its colour.
    const auto indexAt = [](unsigned x) { return x / 8 % 8 * 16 + x % 8 + 1; };
    setTile(1, [](unsigned x) { return x + 1; });
    for (unsigned n = 0; n < 1024; ++n)
        setEntry(0, n, 0, 1 | n % 8 << 10);
    // Green and blue spell out the index, so the 16-bit picture shows which pixel was sampled just
    // as the indices do.
    for (unsigned index = 0; index < 128; ++index)
        setColour(index, bgr(0, index / 16, index % 16));
    io.mosaicEnable = bg1;

    // The column where the second block starts in 8-bit output, for sizes 1 to 16. Size 3 has 2
    // here: columns 0 and 1 show pixel 0, columns 2 to 4 show pixel 2, and so on.
    constexpr unsigned firstBlock8[] = {1, 2, 2, 4, 4, 4, 5, 8, 7, 7, 10, 10, 9, 12, 14, 16};
    for (unsigned size = 1; size <= 16; ++size) {
        io.mosaicSize = size - 1;
        outputFormat.sixteenBitOutput = false;
        renderFrame();
        for (unsigned x = 0, first = firstBlock8[size - 1]; x < 256; ++x)
            ASSERT_EQ(frameLine8(1)[x], indexAt(x < first ? 0 : x - (x - first) % size)) << size << " at " << x;
        outputFormat.sixteenBitOutput = true;
        renderFrame();
        for (unsigned x = 0; x < 256; ++x) {
            // In 16-bit output the blocks count from column 0, so size 3 starts them at 0, 3 and
            // 6.
            const unsigned index = indexAt(x - x % size);
            ASSERT_EQ(frameLine16(1)[x], host(0, index / 16, index % 16)) << size << " at " << x;
        }
    }
}

TEST_F(ScanlinePicture, AnOffsetMovesOnlyItsOwnColumn) {
    io.bgMode = 2;
    // With this scroll, column n covers x from n * 8 - 3 to n * 8 + 4: column 5 is 37-44. A
    // horizontal offset leaves these low three bits in force, so moved columns keep the same
    // edges.
    io.bgHScroll[0] = 3;
    setEntry(0, 5, 2, 7);
    // A neighbour that would widen the first stretch if the vertical offset reached beyond column
    // 5.
    setEntry(0, 6, 2, 7);
    setEntry(2, 4, 1, 0x2010); // column 5 is taken 16 lines further down
    // Column 31 also shows this tile without an offset, at 245-252, which is the stretch that
    // remains once offsets are switched off.
    setEntry(0, 31, 0, 9);
    setEntry(2, 9, 0, 0x2000 + 21 * 8); // columns 10 and 11 both show map column 31
    setEntry(2, 10, 0, 0x2000 + 20 * 8);
    setEntry(2, 19, 0, 0x4000 + 11 * 8); // for BG2 alone
    EXPECT_EQ(columnsWithout(1), "37-44 77-92 245-252");
    EXPECT_EQ(frameLine8(1)[37], 7); // a tile that only the offset reaches on this line

    videoSwitches.offsetPerTileDisabled = true;
    EXPECT_EQ(columnsWithout(1), "245-252");
}

TEST_F(ScanlinePicture, ColourMathChart) {
    // In the selection, 1 is BG1, 0x40 halves and 0x80 subtracts. Fields saturate separately: in
    // the third row red 20 + 20 stops at 31, while green gives 2 and blue 4. A difference below
    // zero stops at black.
    const struct {
        u8 cgadsub, ts;
        FixedColour fixed;
        u16 main, sub, expected;
    } chart[] = {
        // Each field on its own, to the bit, worked by hand.
        {0x01, bg2, {}, bgr(10, 10, 10), bgr(5, 5, 5), host(15, 15, 15)},
        {0x01, bg2, {}, bgr(31, 31, 31), bgr(31, 31, 31), host(31, 31, 31)},
        {0x01, bg2, {}, bgr(20, 1, 2), bgr(20, 1, 2), host(31, 2, 4)},
        {0x41, bg2, {}, bgr(20, 20, 20), bgr(10, 10, 10), host(15, 15, 15)},
        {0x41, bg3, {}, bgr(21, 21, 21), 0, host(21, 21, 21)},      // nothing to halve: adds black
        {0x41, 0, {4, 4, 4}, bgr(20, 20, 20), 0, host(24, 24, 24)}, // no sub screen: it adds
        {0x81, bg2, {}, bgr(20, 20, 20), bgr(5, 5, 5), host(15, 15, 15)},
        {0x81, bg2, {}, bgr(5, 5, 5), bgr(20, 20, 20), nonZeroBlack}, // black, drawn
        {0xC1, bg2, {}, bgr(20, 20, 20), bgr(5, 5, 5), host(7, 7, 7)},
        {0xC1, bg3, {5, 5, 5}, bgr(20, 20, 20), 0, host(15, 15, 15)},            // nothing drawn: not halved
        {0x02, bg2, {9, 9, 9}, bgr(11, 11, 11), bgr(5, 5, 5), host(11, 11, 11)}, // BG1 is not selected
    };
    io.colourMathControl = Cgwsel::addSubScreen;
    for (const auto& row : chart) {
        io.colourMathSelect = row.cgadsub;
        io.subScreenLayers = row.ts;
        io.fixedColour = row.fixed;
        // Colour 1 is what BG1's tiles show and colour 2 what BG2's show, so these two writes set
        // both operands.
        setColour(1, row.main);
        setColour(2, row.sub);
        EXPECT_EQ(colourAt(100), row.expected) << "row " << &row - chart;
    }
}

TEST_F(ScanlinePicture, OnlySpritePalettesFromFourUpBlend) {
    io.mainScreenLayers = io.colourMathSelect = obj;
    io.fixedColour = {2, 4, 6};
    // The attribute holds the palette from bit 1 up, and sprite colours start at 0x80: palette 3
    // with tile 1 uses 0xB1, palette 4 uses 0xC1. The sprites meet between x 7 and 8, where the
    // fixed colour starts to be added.
    setSprite(0, 0, 0, 1, 3 << 1);
    setSprite(1, 8, 0, 1, 4 << 1);
    setColour(0xB1, bgr(10, 10, 10));
    setColour(0xC1, bgr(10, 10, 10));
    EXPECT_EQ(colourAt(7), host(10, 10, 10));
    EXPECT_EQ(colourAt(8), host(12, 14, 16));
}

TEST_F(ScanlinePicture, TheColourWindowLimitsTheFixedColour) {
    // Region 1 adds inside the colour window, 2 outside it, and 3 nowhere. A left edge beyond the
    // right one makes an empty window, which inverted covers the whole line. A first and last of
    // -1 match no pixel.
    const struct {
        std::array<u8, 4> positions;
        u8 select, region;
        int first, last; // of the pixels that get it
    } cases[] = {
        {{10, 20}, 0x2, 1, 10, 20},         {{0, 255}, 0x2, 1, 0, 255}, {{10, 20}, 0x3, 2, 10, 20},
        {{1, 253}, 0x3, 2, 1, 253},         {{20, 10}, 0x3, 1, 0, 255}, {{20, 10}, 0x2, 1, -1, -1},
        {{10, 20, 15, 30}, 0xA, 1, 10, 30}, {{10, 20}, 0x0, 2, 0, 255}, {{10, 20}, 0x0, 1, -1, -1},
        {{10, 20}, 0x2, 3, -1, -1},
    };
    outputFormat.sixteenBitOutput = true;
    setColour(1, bgr(8, 8, 8));
    io.colourMathSelect = bg1;
    io.fixedColour = {0, 0, 16};
    for (const auto& [positions, select, region, first, last] : cases) {
        io.windowPositions = positions;
        io.windowSelect[5] = select;
        io.colourMathControl = region << 4;
        renderFrame();
        // Only blue has a fixed part, so a pixel that is added to goes from 8 to 8 + 16 = 24.
        for (int x = 0; x < pictureWidth; ++x)
            ASSERT_EQ(frameLine16(1)[x], host(8, 8, x >= first && x <= last ? 24 : 8)) << first << " at " << x;
    }
}

TEST_F(ScanlinePicture, PaletteFollowsBrightnessBoostAndMask) {
    // Colour 1 is still black here, yet a drawn black has a value of its own, apart from 0.
    EXPECT_EQ(colourAt(0), nonZeroBlack);
    setColour(1, bgr(31, 0, 30));
    io.screenBrightness = 7;
    // Each field is scaled by 7/15 and rounded down: 31 gives 14 and so does 30.
    EXPECT_EQ(colourAt(0), host(14, 0, 14));
    io.screenBrightness = 15;
    options.paletteBoost = 2;
    // The boost is added to each field and stops at 31, so green 0 becomes 2 and blue 30 becomes
    // 31.
    EXPECT_EQ(colourAt(0), host(31, 2, 31));
    options.maskPaletteOption = true;
    EXPECT_EQ(colourAt(0), host(31, 2, 2));

    io.mainScreenLayers = 0;
    EXPECT_EQ(colourAt(0), host(2, 2, 2));
    io.colourMathSelect = backdrop; // a backdrop that is added to gets no boost
    EXPECT_EQ(colourAt(0), 0);
}

TEST_F(ScanlinePicture, ForcedBlankBlanksTheLineButCountsItsBrightness) {
    setColour(1, bgr(31, 31, 31));
    for (const bool sixteenBits : {false, true}) {
        outputFormat.sixteenBitOutput = sixteenBits;
        // A line that was never written would keep this filler and fail the checks below.
        frameBuffer.fill(0xFFFF);
        renderFrame([](unsigned line) {
            // Only the blanked line has brightness 9, so a frame maximum of 9 can come from
            // nowhere else. The lines at brightness 3 show white as 31 * 3 / 15, which is 6.
            io.forcedBlank = line == 50;
            io.screenBrightness = line == 50 ? 9 : 3;
        });
        // In indices, the first colour 0 of a sprite palette that the display leaves alone: black in this CGRAM.
        EXPECT_EQ(sixteenBits ? frameLine16(50)[255] : frameLine8(50)[255], sixteenBits ? 0 : 0xA0);
        EXPECT_EQ(sixteenBits ? frameLine16(51)[255] : frameLine8(51)[255], sixteenBits ? host(6, 6, 6) : 1);
        EXPECT_EQ(palette.frameMaxBrightness, 9);
    }
}

TEST_F(ScanlinePicture, FixesRewriteTheRegisters) {
    using Registers = std::array<u8, 4>; // TM, TS, CGWSEL, CGADSUB
    // In the first two rows BG1 is on both screens and leaves the main one, 0x03 becoming 0x02.
    // The rows after them change one condition, such as the depth, CGWSEL, the mode or the SA-1,
    // to show when the registers stay as they were.
    const struct {
        bool sixteenBits, sa1;
        Registers before, after;
        u8 bgMode = 1;
    } cases[] = {
        {false, false, {0x03, 0x11, 0, 0}, {0x02, 0x11, 0, 0}},
        {true, false, {0x03, 0x11, 2, 0}, {0x02, 0x11, 2, 0}},
        {true, false, {0x03, 0x11, 0, 0}, {0x03, 0x11, 0, 0}},
        {false, false, {0x03, 0x11, 2, 0}, {0x03, 0x11, 2, 0}, 7},
        {true, false, {0x03, 0x11, 2, 0}, {0x03, 0x11, 2, 0}, 7},
        {true, true, {0x17, 0x13, 0, 0}, {0x17, 0x13, 2, 0x44}},
        {true, false, {0x17, 0x13, 0, 0}, {0x17, 0x13, 0, 0}},
        {true, false, {0x17, 0x01, 2, 0x82}, {0x16, 0x01, 2, 0x82}},
        {false, true, {0x17, 0x01, 2, 0x82}, {0x17, 0x01, 2, 0x82}},
    };
    for (const auto& [sixteenBits, sa1, before, after, bgMode] : cases) {
        io.bgMode = bgMode;
        outputFormat.sixteenBitOutput = sixteenBits;
        cartridge.sa1Present = sa1;
        // All four are stored again for each case, because drawing the case before may have
        // rewritten them.
        std::tie(io.mainScreenLayers, io.subScreenLayers, io.colourMathControl, io.colourMathSelect) =
            std::tuple_cat(before);
        renderFrame();
        EXPECT_EQ((Registers{io.mainScreenLayers, io.subScreenLayers, io.colourMathControl, io.colourMathSelect}),
                  after);
    }
}

TEST_F(ScanlinePicture, ATileRewrittenInMidRowWaitsForTheNextRowUnlessTheGameNeedsIt) {
    const auto rewriteOnLine4 = [](unsigned line) {
        if (line == 1 || line == 4)
            setTile(1, [=](unsigned) { return line; });
    };
    renderFrame(rewriteOnLine4);
    EXPECT_EQ(frameLine8(7)[0], 1);
    EXPECT_EQ(frameLine8(8)[0], 4);
    quirks.tileSkipTestDisabled = true;
    renderFrame(rewriteOnLine4);
    EXPECT_EQ(frameLine8(3)[0], 1);
    EXPECT_EQ(frameLine8(4)[0], 4);
    io.bgTileSizeBits = bg1; // 16x16 tiles wait all the same
    renderFrame(rewriteOnLine4);
    EXPECT_EQ(frameLine8(4)[0], 1);
}

TEST_F(ScanlinePicture, ARegisterChangedInMidRowBringsTilesThatWereNeverDecoded) {
    // The x of a case is where the change shows. With 16x16 tiles, x 8 lies in the right half,
    // which is tile 2; in mode 5 the tile is squeezed to half its width, so x 4 does already. A
    // base of 0x2000 turns tile 1 into tile 0x101, which is solid in colour 4.
    const struct {
        const char* what;
        void (*change)();
        unsigned x;
        u8 index;
    } cases[] = {
        {"map", [] { setBgMap(0, mapOf(1) >> 9); }, 0, 2},
        {"map size", [] { setBgMap(0, mapOf(0) >> 9 | 1); }, 255, 3},
        {"tile base", [] { io.bgCharBase[0] = 0x2000; }, 0, 4},
        {"tile size", [] { io.bgTileSizeBits = bg1; }, 8, 2},
        {"hi-res", [] { io.bgMode = 5; }, 4, 2},
        {"depth", [] { io.bgMode = 3; }, 0, 0x32}, // the planes of tiles 2 and 3
    };
    for (const auto& [what, change, x, index] : cases) {
        SetUp();
        // A tile drawn without being decoded then shows index 0, not pixels left by the case
        // before.
        tileCache<TileDepth::bpp4>.pixels.fill(0);
        // Brings map column 32 to x 255. It wraps to column 0 while the map is 32 wide and reaches
        // the screen to the right once it is 64 wide.
        io.bgHScroll[0] = 1;
        setEntry(0, 0, 32, 3); // the map to the right
        setTile(0x101, [](unsigned) { return 4; });
        renderFrame([=](unsigned line) {
            if (line == 4)
                change();
        });
        EXPECT_EQ(frameLine8(3)[x], 1) << what;
        EXPECT_EQ(frameLine8(4)[x], index) << what;
    }
}

TEST_F(ScanlinePicture, TheLastLargeTileWrapsToTheBackgroundsFirstTiles) {
    io.bgTileSizeBits = bg1;
    fillMap(0, 0x3FF);
    renderFrame();
    EXPECT_EQ(frameLine8(8)[0], 15); // 0x3FF + 16
}

TEST_F(ScanlinePicture, SpritesMovedInMidFrameShowFromTheNextLine) {
    io.mainScreenLayers = obj;
    setSprite(0, 0, 95, 1, 0);
    renderFrame({}, [](unsigned line) {
        if (line != 100)
            return;
        setSprite(0, 8, 95, 1, 0);
        setTile(1, [](unsigned) { return 9; }); // not looked at again for a sprite that starts higher up
        setSprite(1, 16, 150, 5, 0);
        io.oamAddressWritten = true;
        rebuildSpritesMidFrame();
    });
    EXPECT_FALSE(io.oamAddressWritten);
    EXPECT_EQ(frameLine8(100)[0], 0x81);
    EXPECT_EQ(frameLine8(101)[0], 0);
    EXPECT_EQ(frameLine8(101)[8], 0x81);
    EXPECT_EQ(frameLine8(151)[16], 0x85);
}

TEST_F(ScanlinePicture, HiResLinesAreMarkedForTheBlitters) {
    for (const bool sixteenBits : {false, true}) {
        outputFormat.sixteenBitOutput = sixteenBits;
        // No blitter runs here to take the marks off, so those of the first depth would otherwise
        // remain for the second.
        hiResHalfLine = {};
        renderFrame([](unsigned line) { io.bgMode = line % 8; });
        for (unsigned line = 1; line <= 8; ++line)
            EXPECT_EQ(hiResHalfLine[line], line == 5 || (line == 6 && !sixteenBits)) << line;
    }
}

TEST_F(ScanlinePicture, EachCacheKeepsItsOwnMarksAndASwitchOfRendererRenewsThem) {
    beginDrawnFrame(); // the last frame is the scanline renderer's
    auto& tiles = tileCache<TileDepth::bpp4>;
    // Its first column has colour 0 and the others do not, which makes the tile mixed.
    setTile(3, [](unsigned x) { return x; });
    for (const unsigned tile : {0, 1, 3})
        tiles.refresh(tile);
    EXPECT_EQ(tiles.classes[0], TileClass::empty);
    EXPECT_EQ(tiles.classes[1], TileClass::opaque);
    EXPECT_EQ(tiles.classes[3], TileClass::mixed);
    EXPECT_FALSE(tiles.isDirty(3));
    // The 2-bit tile 7 lies in bytes 112 to 127, inside the 4-bit tile 3. The store marked it in
    // both caches, and refreshing one leaves the other's mark.
    EXPECT_TRUE(tileCache<TileDepth::bpp2>.isDirty(7));

    options.deferredRendererEnabled = true;
    beginDrawnFrame();
    EXPECT_TRUE(tiles.isDirty(3));
}

} // namespace
} // namespace tavro::test
