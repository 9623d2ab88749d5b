#include "chips/superfx/plot.h"

#include <utility>

namespace tavro::superfx {

namespace {

namespace Por {
constexpr u16 opaque = 0x01;
constexpr u16 dither = 0x02;
constexpr u16 highNibble = 0x04;
constexpr u16 freezeHigh = 0x08;
constexpr u16 objLayout = 0x10;
} // namespace Por

constexpr int planesOfDepth[] = {2, 4, 4, 8};
constexpr int planePairStep = 16;

// Where a pixel's first two planes lie in the screen: the sum of its column's and its row's entries, which is
// negative below the screen.
struct ScreenMap {
    std::array<i32, 256> column;
    std::array<i32, 256> row;
};

// Layouts 0 to 2 are columns of 16, 20 or 24 characters; 3 is four quarters of 16 by 16, as sprites want them.
constexpr unsigned objLayout = 3;

constexpr ScreenMap buildScreenMap(unsigned layout, int planes) {
    const int height = 16 + 4 * static_cast<int>(layout);
    ScreenMap map{};
    for (int pixel = 0; pixel < 256; ++pixel) {
        const int cell = pixel / 8;
        const int across = layout == objLayout ? cell / 16 * 256 + cell % 16 : cell * height;
        const int down = layout == objLayout ? cell / 16 * 512 + cell % 16 * 16 : cell < height ? cell : -0x10000;
        map.column[pixel] = across * planes * 8;
        map.row[pixel] = down * planes * 8 + pixel % 8 * 2;
    }
    return map;
}

// By layout, then depth.
constexpr auto superFxScreenMaps = [] {
    std::array<std::array<ScreenMap, 4>, 4> maps{};
    for (unsigned i = 0; i < 16; ++i)
        maps[i / 4][i % 4] = buildScreenMap(i / 4, planesOfDepth[i % 4]);
    return maps;
}();

// A column's bit in both bytes of a plane pair.
constexpr auto superFxPixelMaskTable = [] {
    std::array<u16, 256> masks{};
    for (unsigned x = 0; x < masks.size(); ++x)
        masks[x] = static_cast<u16>(0x8080 >> x % 8);
    return masks;
}();

// For each plane pair, a colour's two bits spread over the two bytes.
using ColourMasks = std::array<u16, 4>;

constexpr auto superFxColourMaskTables = [] {
    std::array<ColourMasks, 256> tables{};
    for (unsigned colour = 0; colour < tables.size(); ++colour)
        for (unsigned plane = 0; plane < 8; ++plane)
            if (colour >> plane & 1)
                tables[colour][plane / 2] |= plane % 2 ? 0xFF00 : 0x00FF;
    return tables;
}();

unsigned screenLayout = 0;
const ScreenMap* currentScreenMap = nullptr;
u32 screenBase = 0;
ColourMasks colourMasks{};

i32 screenOffset(const ScreenMap& map) { return map.column[lowByte(fx.r[1])] + map.row[lowByte(fx.r[2])]; }
u8* ramAt(i32 offset) { return &chipRam[(screenBase + offset) % chipRam.size()]; }

// A colour none of whose `visibleBits` is set is transparent, unless there are none to test.
template <int planes, u8 visibleBits, bool dither>
[[gnu::always_inline]] inline Pipeline plotOn(const ScreenMap& map, Pipeline pipe) {
    pipe.fetch();
    const i32 offset = screenOffset(map);
    if (offset >= 0 && (!visibleBits || fx.colr & visibleBits)) [[likely]] {
        const unsigned firstMask = dither && (fx.r[1] ^ fx.r[2]) & 1 ? 2 : 0; // the other nibble
        const u16 column = superFxPixelMaskTable[lowByte(fx.r[1])];
        u8* word = ramAt(offset);
#pragma GCC unroll 4
        for (unsigned pair = 0; pair < planes / 2; ++pair, word += planePairStep) {
            const u16 old = load16(word);
            store16(word, old ^ ((old ^ colourMasks[pair ^ firstMask]) & column));
        }
    }
    fx.r[1] = static_cast<u16>(fx.r[1] + 1);
    return pipe;
}

template <int planes, u8 visibleBits, bool dither>
Pipeline plot(Pipeline pipe) {
    return plotOn<planes, visibleBits, dither>(*currentScreenMap, pipe);
}

// `mode` is the depth in its low two bits, and POR's four above them.
template <unsigned mode>
constexpr PlotWriters writersFor() {
    constexpr int planes = planesOfDepth[mode & 3];
    constexpr unsigned por = mode >> 2;
    constexpr u8 visibleBits = por & Por::opaque ? 0 : planes == 8 && por & Por::freezeHigh ? 0x0F : (1 << planes) - 1;
    constexpr bool dither = (por & Por::dither) != 0;
    constexpr bool ditherAtTopLevel = dither && planes != 8;
    return {plot<planes, visibleBits, ditherAtTopLevel>, plot<planes, visibleBits, dither>};
}

constexpr auto superFxPlotRoutineTables = []<unsigned... modes>(std::integer_sequence<unsigned, modes...>) {
    return std::array{writersFor<modes>()...};
}
(std::make_integer_sequence<unsigned, 64>{});

} // namespace

void selectSuperFxPlotRoutine() {
    const unsigned depth = fx.scmr & 3;
    screenLayout = fx.por & Por::objLayout ? objLayout : (fx.scmr >> 2 & 1) | (fx.scmr >> 4 & 2);
    currentScreenMap = &superFxScreenMaps[screenLayout][depth];
    screenBase = fx.scbr * kilobyte;
    colourMasks = superFxColourMaskTables[fx.colr];
    plotWriters = superFxPlotRoutineTables[depth | (fx.por & 15) << 2];
}

Pipeline plotOpaque16(Pipeline pipe) { return plotOn<4, 0, false>(superFxScreenMaps[screenLayout][1], pipe); }

u8 readPixel() {
    const i32 offset = screenOffset(*currentScreenMap);
    if (offset < 0)
        return 0xFF;
    const u8* row = ramAt(offset);
    u8 colour = 0;
    for (int plane = 0; plane < planesOfDepth[fx.scmr & 3]; ++plane)
        colour |= (row[plane / 2 * planePairStep + plane % 2] >> (7 - fx.r[1] % 8) & 1) << plane;
    return colour;
}

void loadColour(u8 colour) {
    if (fx.por & Por::highNibble)
        colour = (colour & 0xF0) | colour >> 4;
    if (fx.por & Por::freezeHigh)
        colour = (fx.colr & 0xF0) | (colour & 0x0F);
    fx.colr = colour;
    colourMasks = superFxColourMaskTables[colour];
}

} // namespace tavro::superfx
