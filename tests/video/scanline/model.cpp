#include "video/scanline/model.h"
#include "support/colour_math_model.h"

#include "core/game_quirks.h"
#include "core/io/io_state.h"
#include "video/output_format.h"
#include "video/video.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

namespace tavro::test {
namespace {

constexpr int obj = 4;
constexpr int bitsPerPixel[8][4] = {{2, 2, 2, 2}, {4, 4, 2}, {4, 4}, {8, 4}, {8, 2}, {4, 2}, {4}, {}};
constexpr int firstBlockWidth8[17] = {0, 1, 2, 2, 4, 4, 4, 5, 8, 7, 7, 10, 10, 9, 12, 14, 16};

bool bit(unsigned value, int n) { return value >> n & 1; }
bool indexed() { return !outputFormat.sixteenBitOutput; }
int byteAt(unsigned address) { return vram[address & 0xFFFF]; }
int wordAt(unsigned address) { return byteAt(address) | byteAt(address + 1) << 8; }
int blockSize(int layer) { return layer != obj && bit(io.mosaicEnable, layer) ? io.mosaicSize + 1 : 1; }
// Blocks of lines start at the picture's first line, and show it.
int firstLineOfBlock(int line, int block) { return (line - 1) / block * block + 1; }

// ---- What a layer has at a pixel ----

struct Dot {
    int index = 0;
    int priority = -1; // transparent
};

using Dots = std::array<Dot, 256>;

int tilePixel(unsigned address, int bits, int x, int y) {
    int value = 0;
    for (int plane = 0; plane < bits; ++plane)
        value |= bit(byteAt(address + plane / 2 * 16 + y * 2 + plane % 2), 7 - x) << plane;
    return value;
}

Dot backgroundDot(int bg, int screenX, int line, bool offsets) {
    const int bits = bitsPerPixel[io.bgMode][bg];
    const int size = bit(io.bgTileSizeBits, bg) ? 16 : 8;
    const int block = blockSize(bg);
    int x = screenX + io.bgHScroll[bg];
    int y = firstLineOfBlock(line, block) + io.bgVScroll[bg];

    const int column = (screenX + io.bgHScroll[bg] % 8) / 8;
    if (offsets && io.bgMode == 2 && size == 8 && column > 0) {
        const int scroll = io.bgHScroll[2];
        const int address = io.bgMapQuadrantBase[0][2] + io.bgVScroll[2] / 8 * 64 +
                            (bit(scroll, 15) ? (scroll & 0xF000) / 32 : 0) + (scroll / 8 + column - 1) % 32 * 2;
        if (bit(wordAt(address), 13 + bg))
            x = (wordAt(address) & 0x3F8) + column * 8 + x % 8;
        if (bit(wordAt(address + 64), 13 + bg))
            y = (wordAt(address + 64) & 0x3FF) + line;
    }

    const int mapX = x / size, mapY = y / size;
    const int entry =
        wordAt(io.bgMapQuadrantBase[mapY / 32 % 2 * 2 + mapX / 32 % 2][bg] + mapY % 32 * 64 + mapX % 32 * 2);
    const bool hiRes = size == 8 && (io.bgMode == 5 || (io.bgMode == 6 && indexed()));
    x = hiRes ? x % 8 * 2 + frameParity : x % size;
    y %= size;
    if (bit(entry, 14))
        x = (hiRes ? 16 : size) - 1 - x;
    if (bit(entry, 15))
        y = size - 1 - y;
    const int tile = ((entry & 0x3FF) + x / 8 + y / 8 * 16) % (hiRes ? 2048 : 1024);
    const int value = tilePixel(io.bgCharBase[bg] + tile * bits * 8, bits, x % 8, y % 8);
    if (value == 0)
        return {};
    return {(value + ((entry >> 10 & 7) << bits) + (io.bgMode == 0 ? bg * 32 : 0)) % 256, bit(entry, 13)};
}

// A line takes its first 32 sprites in range, and fetches 34 of their columns on the screen: from the last sprite back
// to the first, each from the left.
Dots spriteDots(int line) {
    struct InRange {
        int number, y, size;
        std::vector<int> fetched; // the columns' left pixels, in the sprite's own coordinates
    };
    std::vector<InRange> inRange;
    for (int walked = 0; walked < 128 && inRange.size() < 32; ++walked) {
        const int number = (io.objPriorityRotationStart + walked) % 128;
        const u8* sprite = &io.oam[number * 4];
        const int high = io.oam[512 + number / 4] >> number % 4 * 2;
        const int tiles = bit(high, 1) ? io.objLargeTileCount : io.objSmallTileCount;
        const int size = tiles == 1 ? 8 : tiles == 4 ? 16 : tiles == 16 ? 32 : 64;
        const int y = (line - 1 - sprite[1]) & 0xFF;
        const int x = sprite[0] - 256 * bit(high, 0);
        if (y < size && x > -size)
            inRange.push_back({number, y, size, {}});
    }
    int budget = 34;
    for (auto sprite = inRange.rbegin(); sprite != inRange.rend(); ++sprite) {
        const u8* entry = &io.oam[sprite->number * 4];
        const int x = entry[0] - 256 * bit(io.oam[512 + sprite->number / 4] >> sprite->number % 4 * 2, 0);
        for (int left = 0; left < sprite->size; left += 8)
            if (x + left > -8 && x + left < 256 && budget > 0) {
                --budget;
                sprite->fetched.push_back(bit(entry[3], 6) ? sprite->size - 8 - left : left);
            }
    }

    Dots dots;
    for (const InRange& inLine : inRange) {
        const u8* sprite = &io.oam[inLine.number * 4];
        const int high = io.oam[512 + inLine.number / 4] >> inLine.number % 4 * 2;
        const int size = inLine.size;
        const int y = bit(sprite[3], 7) ? size - 1 - inLine.y : inLine.y;
        const int base = bit(sprite[3], 0) ? io.objNameSelectBase + 0x2000 : io.objNameBase;
        const auto screenX = [&](int x) {
            return sprite[0] - 256 * bit(high, 0) + (bit(sprite[3], 6) ? size - 1 - x : x);
        };
        const auto onScreen = [&](int x) { return screenX(x) >= 0 && screenX(x) < 256; };
        for (const int left : inLine.fetched) {
            for (int x = left; x < left + 8; ++x) {
                const int value = tilePixel(base + (sprite[2] + x / 8 + y / 8 * 16) * 32, 4, x % 8, y % 8);
                if (value && onScreen(x) && dots[screenX(x)].priority < 0)
                    dots[screenX(x)] = {128 + (sprite[3] >> 1 & 7) * 16 + value, sprite[3] >> 4 & 3};
            }
        }
    }
    return dots;
}

Dot planeDot(int screenX, int line, bool extbg) {
    const auto s13 = [](int word) { return (word & 0xFFF) - (word & 0x1000); };
    const auto& [a, b, c, d, centreX, centreY] = io.mode7Matrix;
    line = firstLineOfBlock(line, blockSize(0));
    if (bit(io.mode7Settings, 1))
        line = (indexed() ? 261 : 260) - line;
    const i64 dx = (bit(io.mode7Settings, 0) ? 256 - screenX : screenX) + s13(io.bgHScroll[0]) - s13(centreX);
    const i64 dy = s13(line + io.bgVScroll[0]) - s13(centreY);
    const u16 x = ((a * dx + b * dy) >> 8) + centreX;
    const u16 y = ((c * dx + d * dy) >> 8) + centreY;

    const bool outside = bit(io.mode7Settings, 7) && (x >= 1024 || y >= 1024);
    const int tile = outside ? 0 : byteAt(y / 8 % 128 * 256 + x / 8 % 128 * 2);
    const int value = byteAt(tile * 128 + y % 8 * 16 + x % 8 * 2 + 1);
    if (value == 0 || (outside && !bit(io.mode7Settings, 6)))
        return {};
    return extbg ? Dot{value % 128, value / 128} : Dot{value, 0};
}

// ---- Windows ----

// A window covers its edges and the pixels between them, none if the left one lies right of the right one, and the
// others if it is inverted. A window that is not enabled covers nothing; one alone hides what it covers.
bool inWindow(int window, int select, int x) {
    const int left = io.windowPositions[window * 2], right = io.windowPositions[window * 2 + 1];
    return bit(select, window * 2 + 1) && (left <= x && x <= right) != bit(select, window * 2);
}

bool inWindows(int layer, int x) {
    const int select = io.windowSelect[layer];
    const bool one = inWindow(0, select, x), two = inWindow(1, select, x);
    if (!bit(select, 1) || !bit(select, 3))
        return one || two;
    const bool results[] = {one || two, one && two, one != two, one == two};
    return results[io.windowLogic[layer / 4] >> layer % 4 * 2 & 3];
}

struct Window {
    std::array<bool, 256> hides{};
    bool inForce = false;
    bool hidesAll = false;
};

Window windowOf(int layer, bool enabled) {
    Window window;
    if (!enabled || videoSwitches.windowingDisabled)
        return window;
    for (int x = 0; x < 256; ++x)
        window.hides[x] = inWindows(layer, x);
    const bool both = (io.windowSelect[layer] & 0xA) == 0xA;
    const auto hidden = std::ranges::count(window.hides, true);
    window.inForce = both || hidden > 0;
    window.hidesAll = !both && hidden == 256 && io.windowSelect[layer] & (bit(io.windowSelect[layer], 1) ? 1 : 4);
    return window;
}

// With neither window enabled, the colour window is empty.
bool inColourWindow(int x) { return inWindows(5, x); }

// CGWSEL bits 4 and 5: everywhere, inside the colour window, outside it, nowhere.
bool colourMathAllowed(int x) {
    const int region = io.colourMathControl >> 4 & 3;
    return region == 0 || (region != 3 && inColourWindow(x) == (region == 1));
}

// CGWSEL bits 6 and 7: never, outside the colour window, inside it, everywhere.
bool clippedToBlack(int x) {
    const int region = io.colourMathControl >> 6;
    return region == 3 || (region != 0 && inColourWindow(x) == (region == 2));
}

bool halvesFixedColour() { return bit(io.colourMathSelect, 6) && !bit(io.colourMathControl, 1); }

// ---- Colours ----

int dim(int component) { return component * io.screenBrightness / 15; }
u16 dimmed(int red, int green, int blue) { return dim(red) << 11 | dim(green) << 6 | dim(blue); }
u16 dimmed(int word) { return dimmed(word & 31, word >> 5 & 31, word >> 10 & 31); }
u16 directColour(int value) { return dim(value & 7) << 13 | dim(value >> 3 & 7) << 8 | dim(value >> 6) << 3; }

u16 paletteColour(int index) {
    if (indexed())
        return index;
    const u16 colour = dimmed(io.colour(index));
    return colour || !io.screenBrightness ? colour : 0x20;
}

// With the sub screen added, a sum or a difference is halved only where a layer drew it; the fixed colour is added or
// subtracted whole. Without it, the fixed colour is halved wherever colour math acts.
bool halvesAt(int x, bool subDrawn) {
    return bit(io.colourMathSelect, 6) && (bit(io.colourMathControl, 1) ? subDrawn : colourMathAllowed(x));
}

constexpr u16 black = 0x20;

// The console's rule, on the host layout's fields: red from bit 11, green from bit 6, blue from bit 0. A blended pixel
// that comes out black is drawn black.
u16 fieldByField(u16 colour, u16 sub, bool subtract, bool halves) {
    u16 result = 0;
    for (const int shift : {11, 6, 0})
        result |= fieldMath(colour >> shift & 31, sub >> shift & 31, subtract, halves) << shift;
    return result ? result : black;
}

// Where the main screen is clipped to black, black is added to, whole, and less anything is black.
u16 blended(u16 colour, u16 sub, bool halves, bool clipped) {
    if (clipped)
        return bit(io.colourMathSelect, 7) ? black : fieldByField(black, sub, false, false);
    return fieldByField(colour, sub, bit(io.colourMathSelect, 7), halves);
}

// ---- The line ----

class LineModel {
public:
    // `unblended`: as a line without colour math, which pixels that CGWSEL keeps colour math from show.
    LineModel(int line, bool unblended) : line(line), sprites(spriteDots(line)), unblended(unblended) {}

    [[nodiscard]] bool blends() const { return math; }

    ModelLine draw() {
        // A blanked or dark line is black, in an entry of a picture of indices that only the frame's end can choose;
        // until then it holds the backdrop.
        if (indexed() && (io.forcedBlank || io.screenBrightness == 0)) {
            main.fill(0);
            return main;
        }
        const u8 tm = io.mainScreenLayers, ts = io.subScreenLayers;
        math = !indexed() && !unblended &&
               (addsSub || ((!fixedIsBlack || halvesFixedColour()) && io.colourMathSelect & 0x3F));
        if (!math) {
            const bool backdropAdds = (io.colourMathSelect & 0xA0) == 0x20;
            main.fill(indexed() ? 0 : backdropAdds ? dimmed(io.colour(0)) : paletteColour(0));
            for (int x = 0; x < 256; ++x)
                if (clipped(x))
                    main[x] = black;
            if (addsSub && io.bgMode != 7 && !unblended)
                drawScreen(main, ts & ~tm, io.subWindowLayers);
            // Where only CGWSEL keeps colour math from it, a mode 7 line shows the main screen alone.
            drawScreen(main, io.bgMode == 7 && !unblended ? tm | ts : tm, io.mainWindowLayers);
            return blackWhereClipped();
        }

        for (int x = 0; x < 256; ++x)
            sub[x] = colourMathAllowed(x) ? dimmed(io.fixedColour.red, io.fixedColour.green, io.fixedColour.blue) : 0;
        if (addsSub)
            drawScreen(sub, (ts & ~tm) | (!oldEngine ? 0 : io.bgMode == 7 ? ts & 0x10 : ts), io.subWindowLayers);
        const bool halves = bit(io.colourMathSelect, 6) && (addsSub ? ts : halvesFixedColour());
        const bool adds = !bit(io.colourMathSelect, 7) && !halves;
        for (int x = 0; x < 256; ++x) {
            const u16 backdrop = clipped(x) ? black : paletteColour(0);
            // Black less anything is black, and black and the sub screen are the sub screen.
            main[x] = !bit(io.colourMathSelect, 5) || (clipped(x) && bit(io.colourMathSelect, 7)) ? backdrop
                      : (adds || clipped(x)) && !(backdrop & 0xFFDF)
                          ? sub[x]
                          : blended(backdrop, sub[x], halvesAt(x, subDrawn[x]), clipped(x));
        }
        drawScreen(main, tm, io.mainWindowLayers);
        return blackWhereClipped();
    }

    // Black where the main screen is clipped is 0, as on a blanked line.
    ModelLine blackWhereClipped() {
        for (int x = 0; x < 256; ++x)
            if (clipped(x) && main[x] == black)
                main[x] = 0;
        return main;
    }

private:
    // `halves` and `clipped` as at the pixel.
    using Colour = std::function<u16(int index, u16 sub, bool halves, bool clipped)>;

    static u16 plain(int index, u16, bool, bool clipped) { return clipped ? black : paletteColour(index); }
    static u16 mixed(int index, u16 sub, bool halves, bool clipped) {
        return blended(paletteColour(index), sub, halves, clipped);
    }

    bool clipped(int x) const { return !indexed() && clippedToBlack(x); }

    // Whatever is drawn on the sub screen is marked as drawn by a layer.
    void put(ModelLine& target, const std::function<Dot(int)>& dotAt, int priority, const Window& window, int block,
             const Colour& colourOf, bool bothScreens = false) {
        const int firstBlock = indexed() ? firstBlockWidth8[block] : block;
        const ModelLine subBefore = sub;
        const std::array<bool, 256> drawnBefore = subDrawn;
        for (int x = 0; x < 256; ++x) {
            const int start = x < firstBlock ? 0 : x - (x - firstBlock) % block;
            if (const Dot dot = dotAt(start); dot.priority == priority && !window.hides[x])
                if (const u16 colour = colourOf(dot.index, subBefore[start], halvesAt(start, drawnBefore[start]),
                                                &target == &main && clipped(x));
                    colour || block == 1) {
                    target[x] = colour;
                    subDrawn[x] = subDrawn[x] || &target == &sub;
                }
            if (bothScreens && (block > 1 || !window.hides[x]) && dotAt(x).priority == priority) {
                sub[x] = paletteColour(dotAt(x).index);
                subDrawn[x] = true;
            }
        }
    }

    bool isMainPass(const ModelLine& target) const { return math && &target == &main; }

    void drawBackground(ModelLine& target, int bg, int priority, u8 windowLayers) {
        const Window window = windowOf(bg, bit(windowLayers, bg));
        if (window.hidesAll)
            return;
        const bool offsets =
            !videoSwitches.offsetPerTileDisabled && !(indexed() && window.inForce && blockSize(bg) == 1);
        const bool both = isMainPass(target) && addsSub && bit(io.subScreenLayers, bg) && !oldEngine;
        const bool blends = isMainPass(target) && bit(io.colourMathSelect, bg) && !(both && priority == 1);
        const bool mainOnly = !bit(io.bgTileSizeBits, bg) && (io.bgMode == 5 || (io.bgMode == 2 && offsets));
        put(
            target, [&](int x) { return backgroundDot(bg, x, line, offsets); }, priority, window, blockSize(bg),
            blends ? mixed : plain, both && !mainOnly);
    }

    void drawSprites(ModelLine& target, int priority, u8 windowLayers) {
        if (windowOf(obj, bit(io.mainWindowLayers | io.subWindowLayers, obj)).hidesAll)
            return;
        const bool both = isMainPass(target) && addsSub && bit(io.subScreenLayers, obj) && !oldEngine;
        const bool blends = isMainPass(target) && bit(io.colourMathSelect, obj) && !both;
        put(
            target, [&](int x) { return sprites[x]; }, priority, windowOf(obj, bit(windowLayers, obj)), 1,
            [&](int index, u16 s, bool halves, bool clip) {
                return blends && index >= 0xC0 ? mixed(index, s, halves, clip) : plain(index, s, halves, clip);
            },
            both);
    }

    // Steps: 'e' EXTBG's low pixels early, 'l' the same late, 'h' its high pixels, 'p' the plane without EXTBG.
    void drawPlane(ModelLine& target, char step, u8 layers) {
        const u8 enabled = math ? 0xFF : ~videoSwitches.layerDisableMask;
        const bool wanted = step == 'p'   ? bit(layers & enabled, 0)
                            : step == 'e' ? bit(layers & enabled, 1)
                            : step == 'l' ? !extbgDrawn && bit(layers, 0) && bit(enabled, indexed())
                                          : extbgDrawn && (indexed() || bit(enabled, 0));
        const int windowBit = step == 'l' && !indexed() && !math;
        const Window window = windowOf(0, bit(io.mainWindowLayers & ~io.subWindowLayers, windowBit));
        if (!wanted || window.hidesAll || (step == 'p') == bit(io.screenSettings, 6))
            return;
        extbgDrawn = true;

        const bool both = step == 'p' && isMainPass(target) && addsSub && bit(io.subScreenLayers, 0);
        const bool direct = step == 'p' && !indexed() && !both && bit(io.colourMathControl, 0);
        bool blends = isMainPass(target) ? bit(io.colourMathSelect, 0) : math && (step == 'p' || step == 'l');
        blends &= !both;
        const auto colourOf = [&](int index, u16 s, bool halves, bool clip) {
            if (clip && (direct || !blends))
                return black;
            return direct   ? directColour(index)
                   : blends ? blended(paletteColour(index), s, halves, clip)
                            : paletteColour(index);
        };
        put(
            target, [&](int x) { return planeDot(x, line, step != 'p'); }, step == 'h', window, blockSize(0), colourOf,
            both);
    }

    // Back to front: 'a' to 'd' are the low tiles of BG1 to BG4, 'A' to 'D' their high ones, digits the sprites.
    void drawScreen(ModelLine& target, u8 layers, u8 windowLayers) {
        const std::string_view order = io.bgMode == 7                     ? "e0p1lh23"
                                       : io.bgMode >= 2                   ? "b0a1B2A3"
                                       : io.bgMode == 1 && io.bg3Priority ? "c01ba2BA3C"
                                                                          : "dc0DC1ba2BA3";
        const u8 shown = layers & ~videoSwitches.layerDisableMask;
        extbgDrawn = false;
        for (const char step : order) {
            if (step <= '3') {
                if (bit(shown, obj))
                    drawSprites(target, step - '0', windowLayers);
            } else if (io.bgMode == 7) {
                drawPlane(target, step, layers);
            } else if (const int bg = (step | 0x20) - 'a'; bit(shown, bg) && bitsPerPixel[io.bgMode][bg]) {
                drawBackground(target, bg, step < 'a', windowLayers);
            }
        }
    }

    const int line;
    const Dots sprites;
    const bool addsSub = bit(io.colourMathControl, 1);
    const bool fixedIsBlack = io.fixedColour == FixedColour{};
    const bool oldEngine = quirks.altColourMathPath;
    const bool unblended;
    bool math = false, extbgDrawn = false;
    ModelLine main{}, sub{};
    std::array<bool, 256> subDrawn{}; // by a layer, rather than the fixed colour
};

} // namespace

ModelLine modelLine(unsigned line) {
    LineModel model(static_cast<int>(line), false);
    ModelLine drawn = model.draw();
    if (!model.blends())
        return drawn;
    const ModelLine plain = LineModel(static_cast<int>(line), true).draw();
    for (int x = 0; x < 256; ++x)
        if (!colourMathAllowed(x))
            drawn[x] = plain[x];
    return drawn;
}

} // namespace tavro::test
