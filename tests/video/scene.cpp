/*
 * Puts the video hardware's state in place by storing into the registers and memories directly,
 * then draws a frame line by line with optional hooks between lines. A test starts from the
 * cleared state, or from a random scene built on top of it, and then renders. The random methods
 * all draw from one generator, so adding, dropping or reordering a draw changes every value after
 * it for the same seed.
 */
#include "video/scene.h"

#include "core/scheduler/scheduler.h"
#include "video/deferred/deferred.h"
#include "video/tile_cache.h"
#include "video/video.h"

namespace tavro::test {

void clearScene() {
    io = {};
    io.forcedBlank = false;
    io.screenBrightness = 15;
    vram = {};
    videoSwitches = {};
    resetVideo();
    // At x = -128, even a 64-pixel sprite ends left of the screen.
    for (unsigned number = 0; number < 128; ++number)
        setSprite(number, -128, 0, 0, 0);
}

void writeVramWord(unsigned byteAddress, u16 value) {
    store16(&vram[byteAddress % vramSize], value);
    // The store bypasses the usual write path, so the tile has to be marked here.
    markTileDirty(byteAddress);
}

void setColour(u8 index, u16 bgr555) {
    store16(&io.cgram[index * 2], bgr555);
    io.paletteChanged = true;
}

// The low two bits give the map's shape, the rest its base in steps of 0x800 bytes. For 0x07, the
// quadrants start at 0x800, 0x1000, 0x1800 and 0x2000; for 0x06, right is 0, so each row's two
// quadrants share a map.
void setBgMap(unsigned bg, u8 bgsc) {
    const u16 right = bgsc & 1 ? 0x800 : 0;
    const u16 lower = bgsc & 2 ? 0x800 + right : 0;
    io.bgMapSize[bg] = bgsc & 3;
    io.bgMapRightOffset[bg] = right;
    io.bgMapLowerOffset[bg] = lower;
    for (unsigned quadrant = 0; quadrant < 4; ++quadrant)
        io.bgMapQuadrantBase[quadrant][bg] = bgsc / 4 * 0x800 + (quadrant & 1 ? right : 0) + (quadrant & 2 ? lower : 0);
}

void setObjSelect(u8 obsel) {
    constexpr u8 small[] = {1, 1, 1, 4, 4, 16, 1, 1};
    constexpr u8 large[] = {4, 16, 64, 16, 64, 64, 4, 4};
    io.objNameBase = (obsel & 3) << 14;
    // Both are byte offsets: 0x09 gives 0x4000 and 0x6000.
    io.objNameSelectBase = io.objNameBase + ((obsel >> 3 & 3) << 13);
    io.objSmallTileCount = small[obsel >> 5];
    io.objLargeTileCount = large[obsel >> 5];
}

void setSprite(unsigned number, int x, u8 y, u8 tile, u8 attributes, bool large) {
    store16(&io.oam[number * 4], makeWord(lowByte(x), y));
    store16(&io.oam[number * 4 + 2], makeWord(tile, attributes));
    // The high table packs two bits per sprite: bit 8 of x, then the size. Sprite 5 at x = -128
    // uses bits 2 and 3 of byte 513 and sets only bit 2; its three neighbours' bits must survive.
    u8& high = io.oam[512 + number / 4];
    const unsigned shift = number % 4 * 2;
    high = (high & ~(3 << shift)) | ((x >> 8 & 1) | large << 1) << shift;
}

void renderFrame(const LineHook& beforeLine, const LineHook& afterLine) {
    for (unsigned line = 1; line < io.lastVisibleLine; ++line) {
        // renderScanline() takes no line number, so this must be set first.
        scheduler.currentScanline = line;
        if (beforeLine)
            beforeLine(line);
        if (line == 1) {
            beginVideoFrame();
            beginDrawnFrame();
        }
        renderScanline();
        if (afterLine)
            afterLine(line);
    }
    finishDrawnFrame();
}

void RandomScene::build(u8 bgMode) {
    clearScene();
    io.bgMode = bgMode;
    io.mainScreenLayers = 0x1F;
    memories();
    backgrounds();
    scrolls();
    sprites();
    mode7();
}

void RandomScene::memories(unsigned highestTile) {
    for (unsigned block = 0; block < vramSize; block += 64) {
        // Kinds 0 and 1 are empty, 2 to 5 holed, 6 and 7 without forced holes. Holes of 0x0F clear
        // 0x0F0F, the same four pixels in both planes of the word.
        const unsigned kind = below(8);
        const unsigned holes = kind < 2 ? 0xFF : kind < 6 ? below(0x100) : 0;
        for (unsigned offset = 0; offset < 64; offset += 2) {
            // The same bits are missing from every plane. In a solid block, plane 0 is full.
            u16 word = (below(0x10000) & ~(holes * 0x0101)) | (kind == 7 && offset < 16 ? 0xFF : 0);
            // Clearing bit 9 takes 512 off the tile number, so 0x3FF becomes 0x1FF. This is enough
            // only for limits of 0x1FF or more.
            if ((word & MapEntry::tile) > highestTile)
                word &= ~0x0200;
            writeVramWord(block + offset, word);
        }
    }
    for (unsigned index = 0; index < 256; ++index)
        setColour(index, oneIn(16) ? 0 : below(0x10000));
}

void RandomScene::backgrounds() {
    io.bg3Priority = oneIn(2);
    // ANDing two draws leaves each background large tiles one time in four.
    io.bgTileSizeBits = below(16) & below(16);
    for (unsigned bg = 0; bg < backgroundCount; ++bg) {
        setBgMap(bg, below(0x100));
        io.bgCharBase[bg] = below(8) * 0x2000;
        io.bgLargeTiles[bg] = io.bgTileSizeBits & bgLayerBit(bg);
    }
}

void RandomScene::scrolls() {
    for (unsigned bg = 0; bg < backgroundCount; ++bg) {
        io.bgHScroll[bg] = below(oneIn(4) ? 0x10000 : 0x400);
        io.bgVScroll[bg] = below(oneIn(4) ? 0x10000 : 0x400);
    }
}

void RandomScene::sprites() {
    setObjSelect(below(0x100));
    io.objPriorityRotationStart = oneIn(2) ? 0 : 0x80 + below(0x80);
    const u8 attributeMask = oneIn(4) ? 0xCF : 0xFF; // sometimes all of one priority
    for (unsigned number = 0; number < 128; ++number) {
        // Nine bits: 0x100 and up lie left of the screen, so 0x1F8 is -8.
        const unsigned x = below(0x200);
        const u32 bits = generator();
        setSprite(number, x, bits, bits >> 8, bits >> 16 & attributeMask, bits >> 24 & 1);
    }
}

void RandomScene::mode7() {
    // Gives -range to range - 1. The unsigned subtraction may wrap; the cast restores the sign.
    const auto around = [this](unsigned range) { return static_cast<i16>(below(2 * range) - range); };
    const unsigned scale = oneIn(4) ? 0x8000 : 0x300;
    const unsigned centre = oneIn(4) ? 0x8000 : 0x200;
    // Braces evaluate left to right, which keeps the draws in a fixed order.
    io.mode7Matrix = {around(scale), around(scale), around(scale), around(scale), around(centre), around(centre)};
    io.mode7Matrix.centreX += 0x200;
    io.mode7Matrix.centreY += 0x200;
    io.mode7Settings = below(0x100) & 0xC3;
}

void RandomScene::screens() {
    // ORing two draws turns each layer on three times in four.
    io.mainScreenLayers = below(0x20) | below(0x20);
    io.subScreenLayers = oneIn(8) ? 0 : below(0x20);
}

void RandomScene::windows() {
    // Both ends of the line come up more often than even draws would give.
    constexpr u8 edges[] = {0, 1, 2, 0xFD, 0xFE, 0xFF};
    for (u8& position : io.windowPositions)
        position = oneIn(4) ? edges[below(6)] : below(0x100);
    for (u8& select : io.windowSelect)
        select = below(16);
    for (u8& logic : io.windowLogic)
        logic = below(0x100);
    io.mainWindowLayers = below(0x20);
    io.subWindowLayers = below(0x20);
}

void RandomScene::mosaic() {
    io.mosaicEnable = oneIn(2) ? 0 : below(16);
    io.mosaicSize = below(16);
}

void RandomScene::colourMath() {
    const auto component = [this] { return static_cast<u8>(below(32)); };
    io.colourMathControl = below(0x100) & (oneIn(4) ? 0xF3 : 0xF2);
    io.colourMathSelect = below(0x100);
    io.fixedColour = oneIn(3) ? FixedColour{} : FixedColour{component(), component(), component()};
}

// Leaves VRAM, CGRAM and the sprites alone, so it can follow build(), whose mode and layers it
// replaces.
void RandomScene::everyRegister() {
    io.bgMode = oneIn(8) ? 7 : below(8);
    io.screenSettings = oneIn(2) ? Setini::extbg : 0;
    io.screenBrightness = oneIn(4) ? below(16) : 15;
    backgrounds();
    scrolls();
    mode7();
    screens();
    windows();
    mosaic();
    colourMath();
}

} // namespace tavro::test
