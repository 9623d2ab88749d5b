/*
 * Renders small hand-made frames and compares the palette indices that land in the 8-bit frame
 * buffer, so that a wrong pixel tells which tile, palette or layer it came from. A test fills maps
 * and sets registers, then calls renderFrame, whose optional callback receives the line number and
 * can change registers on the way down the picture. Such changes decide whether a row of tiles is
 * drawn as one block or line by line. Registers, VRAM and output settings are globals, so a second
 * render within a test starts from what the first steps left behind.
 */
#include "core/game_quirks.h"
#include "video/deferred/deferred_scene.h"
#include "video/palette.h"
#include "video/video.h"

#include <algorithm>

namespace tavro::test {
namespace {

using DeferredBackground = DeferredScene;

// As "10-20 30-40".
std::string transparentRuns(int line) {
    // Both ends are inclusive: a lone pixel gives "20-20", and a line without colour 0 gives an
    // empty string.
    std::string runs;
    for (int x = 0; x < pictureWidth; ++x) {
        if (pixelAt(line, x) != 0)
            continue;
        if (x == 0 || pixelAt(line, x - 1) != 0)
            runs += (runs.empty() ? "" : " ") + std::to_string(x);
        if (x == pictureWidth - 1 || pixelAt(line, x + 1) != 0)
            runs += "-" + std::to_string(x);
    }
    return runs;
}

TEST_F(DeferredBackground, WindowsHideTheirColumns) {
    // The order is the register's encoding, since the value is shifted into BG2's two-bit field
    // below.
    enum Logic : u8 { either, both, one, same };
    // Bits 1 and 3 of select enable the two windows, bits 0 and 2 invert them. In 0x9 the first
    // window is inverted but not enabled, so the second alone hides 15-40. In 0xF with "both", a
    // column must lie outside 10-20 and outside 15-40, which leaves 0-9 and 41-255. A window whose
    // left edge exceeds its right one is empty, and inverting it hides the whole line.
    const struct {
        u8 select;
        std::array<u8, 4> positions;
        Logic logic;
        std::string_view hidden;
    } cases[] = {
        {0x2, {10, 20}, same, "10-20"},
        {0x3, {10, 20}, both, "0-9 21-255"},
        {0x2, {20, 20}, either, "20-20"},
        {0x3, {20, 20}, either, "0-19 21-255"},
        {0x3, {30, 20}, either, "0-255"},
        {0x2, {0, 255}, either, "0-255"},
        {0x3, {0, 255}, either, ""},
        {0x9, {10, 20, 15, 40}, either, "15-40"},
        {0xA, {10, 20, 15, 40}, either, "10-40"},
        {0xA, {10, 20, 15, 40}, both, "15-20"},
        {0xA, {10, 20, 15, 40}, one, "10-14 21-40"},
        {0xA, {10, 20, 15, 40}, same, "0-9 15-20 41-255"},
        {0xB, {10, 20, 15, 40}, either, "0-9 15-255"},
        {0xF, {10, 20, 15, 40}, both, "0-9 41-255"},
        {0xA, {20, 10, 40, 15}, same, "0-255"},
        {0xA, {10, 20, 10, 20}, one, ""},
    };
    // Alternating priority makes tiles of either priority obey the window. The scroll of 3 puts
    // tile edges at x 5, 13 and 21, so a window starting at 10 cuts through a tile.
    fillMap(1, [](unsigned column, unsigned) { return Tile::solid | (column % 2 ? MapEntry::priority : 0); });
    io.mainScreenLayers = io.mainWindowLayers = LayerBit::bg2;
    io.bgHScroll[1] = 3;
    for (const auto& c : cases) {
        io.windowSelect[1] = c.select;
        io.windowPositions = c.positions;
        io.windowLogic[0] = c.logic << 2;
        renderFrame();
        EXPECT_EQ(transparentRuns(3), c.hidden) << "alone";
        EXPECT_EQ(transparentRuns(15), c.hidden) << "in a block";
    }
}

TEST_F(DeferredBackground, AWindowCountsOnTheScreenThatShowsTheLayerAndNeverForSprites) {
    fillMap(0, Tile::solid);
    setSprite(0, 12, 99, Tile::solid, 0);
    io.windowSelect.fill(0x2);
    io.windowPositions = {10, 30};
    io.mainWindowLayers = LayerBit::obj;
    io.subWindowLayers = io.subScreenLayers = LayerBit::bg1;
    renderFrame([](unsigned line) {
        io.mainScreenLayers = line < 48 ? LayerBit::bg1 : LayerBit::obj;
        videoSwitches.windowingDisabled = line >= 152;
    });
    EXPECT_EQ(transparentRuns(20), "");
    EXPECT_EQ(transparentRuns(60), "10-30");
    EXPECT_EQ(transparentRuns(100), "10-11 20-30");
    EXPECT_EQ(transparentRuns(160), "");
}

TEST_F(DeferredBackground, TheSubScreenShowsThroughTheMainScreen) {
    fillMap(0, withPalette(Tile::solid, 1) | MapEntry::priority);
    fillMap(1, Tile::columnRuler2);
    io.mainScreenLayers = LayerBit::bg2;
    io.subScreenLayers = LayerBit::bg1 | LayerBit::bg2;
    renderFrame();
    // BG2's ruler has 14, 15, transparent and 9 here, so BG1 appears in the gap at x 7 alone, as
    // colour 1 of palette 1.
    EXPECT_EQ(pixelsAt(50, 5, 4), (Bytes{14, 15, 0x11, 9}));

    videoSwitches.layerDisableMask = LayerBit::bg1;
    renderFrame();
    EXPECT_EQ(pixelsAt(50, 5, 4), (Bytes{14, 15, 0, 9}));

    // Even the foremost sprite stays behind the main screen.
    io.subScreenLayers = LayerBit::obj;
    setSprite(0, 4, 49, Tile::solid, 0x30);
    renderFrame();
    EXPECT_EQ(pixelsAt(50, 5, 4), (Bytes{14, 15, 0x81, 9}));
}

// A block is drawn from its first line's record, so mosaic that starts inside one shows where the blocks are.
TEST_F(DeferredBackground, UnchangedTileRowsAreDrawnAsBlocks) {
    fillMap(0, Tile::columnRuler);
    io.mosaicSize = 1;
    // Mosaic two pixels wide makes pixel 1 repeat pixel 0, so its colour falls from 2 to 1 on the
    // first line drawn with mosaic.
    const auto firstMosaicLine = [](unsigned from, u16 vScroll) {
        io.bgVScroll[0] = vScroll;
        renderFrame([=](unsigned line) { io.mosaicEnable = line >= from; });
        int line = 1;
        while (pixelAt(line, 1) == 2)
            ++line;
        return line;
    };
    EXPECT_EQ(firstMosaicLine(17, 0), 24);
    EXPECT_EQ(firstMosaicLine(17, 3), 21);
    EXPECT_EQ(firstMosaicLine(3, 0), 3);     // the first row of tiles is cut
    EXPECT_EQ(firstMosaicLine(217, 0), 217); // no block reaches the last line
    EXPECT_EQ(firstMosaicLine(217, 1), 223);
}

TEST_F(DeferredBackground, ABlockKeepsItsFirstLinesChoiceOfWindowsUnlessTheyMove) {
    fillMap(0, Tile::solid);
    io.mainWindowLayers = LayerBit::bg1;
    renderFrame([](unsigned line) {
        io.windowSelect[0] = line >= 20 && line < 36 ? 0x2 : 0;
        io.windowPositions = {10, static_cast<u8>(line < 39 ? 20 : 30)};
    });
    for (int line = 16; line < 48; ++line)
        EXPECT_EQ(transparentRuns(line), line >= 24 && line < 36 ? "10-20" : "") << "line " << line;
}

TEST_F(DeferredBackground, APatternThatRepeatsWithinEightLinesIsNoBlock) {
    fillMap(0, Tile::solid);
    // The 4-bit solid tile starts at byte 32, which is 2-bit tile 2. Colour 1 of 2-bit palette 1
    // is index 5.
    fillMap(2, withPalette(2 * Tile::solid, 1) | MapEntry::priority); // as a 2-bit tile
    for (const bool sixteenBit : {false, true}) {
        outputFormat.sixteenBitOutput = sixteenBit;
        renderFrame([](unsigned line) {
            io.bg3Priority = line < 100 && line % 4 == 0;
            io.mainScreenLayers = line >= 100 && line % 2 == 0 ? LayerBit::bg3 : LayerBit::bg1 | LayerBit::bg3;
        });
        for (int line = 1; line < 223; ++line)
            ASSERT_EQ(pixelAt(line, 9), line % (line < 100 ? 4 : 2) == 0 ? 5 : 1) << "line " << line;
    }
}

TEST_F(DeferredBackground, MosaicBlocksAreCountedFromTheCorner) {
    io.mosaicEnable = LayerBit::bg1;
    io.bgHScroll[0] = 2;
    fillMap(1, withPalette(Tile::solid, 7));
    for (int size = 2; size <= 16; ++size) {
        SCOPED_TRACE(size);
        io.mosaicSize = size - 1;
        // Drops BG2 again, which the previous pass added.
        io.mainScreenLayers = LayerBit::bg1;
        showRowNumbers();
        renderFrame();
        for (int line = 1; line < 223; ++line)
            ASSERT_EQ(pixelAt(line, 255), rowColour((line - 1) / size * size + 1)) << "line " << line;

        io.mainScreenLayers |= LayerBit::bg2;
        fillMap(0,
                [](unsigned column, unsigned) { return Tile::columnRuler2 | (column % 3 ? MapEntry::priority : 0); });
        renderFrame();
        for (int x = 0; x < pictureWidth; ++x) {
            // The 2 is the scroll. With size 5, x 13 samples 10 + 2 = 12, which is ruler column 4,
            // colour 13. Column 7 is transparent and shows BG2, which has no mosaic.
            const int sampled = (x / size * size + 2) % 8;
            ASSERT_EQ(pixelAt(50, x), sampled == 7 ? 0x71 : 9 + sampled) << "x " << x;
        }
        EXPECT_FALSE(deferredFrameDrawn);
    }
}

TEST_F(DeferredBackground, AMosaicLineTakesEverythingFromTheFirstLineOfItsBlock) {
    fillMap(0, Tile::columnRuler);
    io.mosaicEnable = io.mainWindowLayers = LayerBit::bg1;
    io.mosaicSize = 2;
    io.windowPositions = {2, 3};
    renderFrame([](unsigned line) {
        io.bgHScroll[0] = line;
        io.windowSelect[0] = line == 10 ? 0x2 : 0;
        io.bgMode = line == 12 ? 3 : 1;
    });
    // Scroll 10 puts ruler column 2, colour 3, at x 0 to 2. The window is tested at the first
    // pixel of a mosaic block: x 2 stays visible although the window covers it, while x 4 and 5
    // vanish along with x 3.
    EXPECT_EQ(pixelsAt(12, 0, 7), (Bytes{3, 3, 3, 0, 0, 0, 1})); // the block of lines 10 to 12
}

TEST_F(DeferredBackground, AMosaicLineDoesNotDisturbTheBlockWhoseRowItShows) {
    fillMap(0, Tile::columnRuler | MapEntry::priority);
    io.mosaicSize = 15;
    renderFrame([](unsigned line) { io.mosaicEnable = line >= 24; });
    EXPECT_EQ(pixelsAt(16, 0, 3), (Bytes{1, 2, 3}));
    EXPECT_EQ(pixelsAt(23, 0, 3), (Bytes{1, 2, 3}));
    EXPECT_EQ(pixelsAt(24, 0, 3), (Bytes{1, 1, 1}));
}

TEST_F(DeferredBackground, OffsetPerTileMovesEveryColumnButTheFirst) {
    io.bgMode = 2;
    // The high digit of a pixel names the map column and the low one the tile row plus one: 0x24
    // is column 2, row 3.
    fillMap(0, [](unsigned column, unsigned) { return withPalette(Tile::rowRuler, column); });

    // The horizontal offsets are in the last row of VRAM, and the vertical ones wrap to the first.
    setBgMap(2, 0x7C);
    io.bgVScroll[2] = 31 * 8;
    io.bgHScroll[2] = 30 * 8;
    // The vertical offsets overwrite the first 64 bytes of VRAM, where tiles 0 and 1 lie, so BG1
    // reads its tiles from 0x2000, the place of tile 0x100.
    io.bgCharBase[0] = 0x2000;
    paintTile(0x100 + Tile::rowRuler, [](int, int y) { return y + 1; });
    const auto setOffsets = [](unsigned screenColumn, u16 horizontal, u16 vertical) {
        // With BG3 scrolled by 30 tiles, screen column 1 reads entry 30 and column 3 wraps to
        // entry 0.
        writeVramWord(0xFFC0 + (screenColumn + 29) % 32 * 2, horizontal);
        writeVramWord((screenColumn + 29) % 32 * 2, vertical);
    };
    setOffsets(1, 0x2000 + 16, 0);
    setOffsets(2, 0, 0x2000 + 3);
    setOffsets(3, 0x2000 + 15, 0x2000 + 5);
    setOffsets(4, 0x4000 + 16, 0x4000 + 3); // for BG2
    setOffsets(32, 0x2000 + 8, 0x2000 + 1); // the entries just before the second column's

    const auto columns = [] {
        renderFrame();
        return std::vector{pixelAt(16, 0), pixelAt(16, 8), pixelAt(16, 16), pixelAt(16, 24), pixelAt(16, 32)};
    };
    // Column 1 moves by 16 pixels to map column 3. The 15 for column 3 loses its low three bits
    // and counts as 8, giving map column 4, and its vertical 5 gives row 5, colour 6.
    EXPECT_EQ(columns(), (std::vector{0x01, 0x31, 0x24, 0x46, 0x41}));
    io.mosaicEnable = LayerBit::bg1;
    io.mosaicSize = 7;
    renderFrame();
    EXPECT_EQ(pixelAt(19, 16), 0x25); // the vertical offset is added to the mosaic block's first line, 17
    io.mosaicEnable = 0;
    io.windowSelect[0] = 0x2;
    io.windowPositions = {30, 40};
    io.mainWindowLayers = LayerBit::bg1;
    EXPECT_EQ(columns(), (std::vector{0x01, 0x31, 0x24, 0x46, 0}));
    // This setting drops the horizontal offsets but keeps the vertical ones: column 3 returns to
    // palette 3 and keeps colour 6.
    quirks.hdmaSkipLines = 2;
    EXPECT_EQ(columns(), (std::vector{0x01, 0x11, 0x24, 0x36, 0}));
    // In 16-bit output neither the offsets nor the window over x 32 take effect.
    outputFormat.sixteenBitOutput = true;
    EXPECT_EQ(columns(), (std::vector{0x01, 0x11, 0x21, 0x31, 0x41}));
}

TEST_F(DeferredBackground, HiResLinesPutTheirOddPixelsIntoTheSubPlane) {
    io.bgMode = 5;
    io.mainScreenLayers |= LayerBit::obj;
    outputFormat.hiResOutputLevel = 1;
    setSprite(0, 100, 9, Tile::solid, 0x30);
    fillMap(0, [](unsigned column, unsigned) {
        return Tile::columnRuler | (column % 2 ? MapEntry::flipX | MapEntry::priority : 0);
    });
    io.bgHScroll[0] = 5;
    io.windowSelect[0] = 0x3; // would hide everything
    io.windowPositions = {2, 1};
    io.mainWindowLayers = LayerBit::bg1;
    // A value the scene does not produce, so pixels left undrawn in either plane would show.
    std::ranges::fill(frameBufferBytes(), 0x55);
    renderFrame();

    EXPECT_TRUE(deferredFrameDrawn);
    // A scroll of 5 skips ten hi-res pixels, so the line starts with colours 11 to 15 and 0, then
    // the flipped tile runs from 0 down to 1. Even positions go to the main plane, odd ones to the
    // sub plane.
    EXPECT_EQ(pixelsAt(10, 0, 12), (Bytes{11, 13, 15, 0, 14, 12, 10, 8, 6, 4, 2, 1}));
    EXPECT_EQ(pixelsAt(10, 0, 12, Plane::subScreen), (Bytes{12, 14, 0, 15, 13, 11, 9, 7, 5, 3, 1, 2}));
    EXPECT_EQ(pixelAt(10, 255, Plane::subScreen), 10);
    EXPECT_EQ(pixelAt(10, 100), 0x81);
    EXPECT_EQ(pixelAt(10, 100, Plane::subScreen), 0x81);

    // With mosaic the line is an ordinary one, window and all.
    io.mosaicEnable = LayerBit::bg1;
    io.mosaicSize = 1;
    io.windowPositions = {0, 5};
    renderFrame();
    // The window is still inverted, so it now shows x 0 to 5 and hides the rest. Tiles are eight
    // pixels wide again: x 4 samples column 1 of the flipped tile, colour 7.
    EXPECT_EQ(pixelsAt(10, 0, 8), (Bytes{6, 6, 8, 8, 7, 7, 0, 0}));
    EXPECT_EQ(pixelsAt(10, 0, 8, Plane::subScreen), Bytes(8));
}

TEST_F(DeferredBackground, LargeHiResTilesAreTallerButNoWider) {
    io.bgMode = 5;
    io.bgLargeTiles[0] = true;
    io.bgHScroll[0] = 8;
    outputFormat.hiResOutputLevel = 1;
    // The lower half of a large tile comes from 16 tiles further on. Its right part, tile 19,
    // stays blank, hence the zeros below.
    paintTile(Tile::columnRuler + 16, [](int, int y) { return y + 1; });
    setEntry(0, 1, 1, Tile::columnRuler);
    setEntry(0, 2, 1, Tile::columnRuler | MapEntry::flipY);
    renderFrame();
    EXPECT_EQ(pixelsAt(17, 0, 13), (Bytes{1, 3, 5, 7, 9, 11, 13, 15, 7, 7, 7, 7, 0}));
    EXPECT_EQ(pixelsAt(25, 0, 13, Plane::subScreen), (Bytes{2, 2, 2, 2, 0, 0, 0, 0, 2, 4, 6, 8, 10}));

    // 16 bits know no hi-res: the same entries are sixteen pixels wide.
    outputFormat.sixteenBitOutput = true;
    renderFrame();
    EXPECT_EQ(pixelsAt(17, 8, 3), (Bytes{1, 2, 3}));
    EXPECT_EQ(pixelsAt(17, 22, 3), (Bytes{15, 0, 7}));
}

TEST_F(DeferredBackground, InterlaceGoesByTheLinesOwnMode) {
    fillMap(0, [](unsigned column, unsigned row) {
        return withPalette(Tile::rowRuler, row) | (column % 2 ? MapEntry::priority : 0);
    });
    io.screenSettings = Setini::interlace;
    io.interlaceField = 1;
    for (const bool sixteenBit : {false, true}) {
        for (const bool tallScreen : {false, true}) {
            outputFormat = {.sixteenBitOutput = sixteenBit, .doubleHeightOutput = tallScreen};
            renderFrame([](unsigned line) { io.bgMode = line < 150 ? 5 : 1; });
            for (const int x : {0, 8}) {
                EXPECT_EQ(pixelAt(101, x), rowColour(202 + tallScreen));
                EXPECT_EQ(pixelAt(161, x), rowColour(161));
            }
        }
    }

    // With every other row dark there is room for one field only.
    options.scanlineMode = ScanlineMode::full;
    io.bgMode = 5;
    renderFrame();
    EXPECT_EQ(pixelAt(101, 0), rowColour(202));
}

TEST_F(DeferredBackground, SpritesOfOnePriorityAreDrawnAtThatPlaceOnly) {
    fillMap(0, Tile::columnRuler2);
    io.mainScreenLayers |= LayerBit::obj;
    setSprite(0, 0, 9, Tile::solid, 0x00);
    renderFrame();
    // The sprite has priority 0 and lies behind BG1, so it appears at the ruler's transparent
    // column 7 and not at column 6.
    EXPECT_EQ(pixelsAt(10, 6, 2), (Bytes{15, 0x81}));

    io.forcedBlank = true;
    renderFrame();
    // The first colour 0 of a sprite palette that the display leaves alone, black in this CGRAM.
    EXPECT_EQ(pixelsAt(10, 0, pictureWidth), Bytes(pictureWidth, 0xA0));
}

} // namespace
} // namespace tavro::test
