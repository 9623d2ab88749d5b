#include "chips/superfx/plot.h"

#include <utility>

namespace tavro::superfx {

namespace {

constexpr auto& fx = superFxRegisters;

// The character that holds a pixel is the sum of its column's and its row's entries; below the screen it is negative.
struct ScreenMap {
    std::array<int, 32> column;
    std::array<int, 32> row;
};

constexpr ScreenMap columnsOfHeight(int characters) {
    ScreenMap map{};
    for (int i = 0; i < 32; ++i) {
        map.column[i] = i * characters;
        map.row[i] = i < characters ? i : -0x10000;
    }
    return map;
}

// Four quarters of 16 by 16 characters, as sprites want them.
constexpr ScreenMap objLayout() {
    ScreenMap map{};
    for (int i = 0; i < 32; ++i) {
        map.column[i] = i / 16 * 256 + i % 16;
        map.row[i] = i / 16 * 512 + i % 16 * 16;
    }
    return map;
}

constexpr std::array superFxScreenMaps{columnsOfHeight(16), columnsOfHeight(20), columnsOfHeight(24), objLayout()};
const ScreenMap* currentScreenMap = &superFxScreenMaps[0];

constexpr int planesOfDepth[] = {2, 4, 4, 8};
constexpr int planePairStep = 16;

// The row of the first two planes that holds (R1, R2), or null off the screen.
u8* pixelRow(int planes) {
    const unsigned x = lowByte(fx.r[1]), y = lowByte(fx.r[2]);
    const int character = currentScreenMap->column[x / 8] + currentScreenMap->row[y / 8];
    if (character < 0)
        return nullptr;
    return &chipRam[(fx.scbr * kilobyte + character * planes * 8 + y % 8 * 2) % chipRam.size()];
}

// A colour none of whose `visibleBits` is set is transparent, unless there are none to test.
template <int planes, u8 visibleBits, bool dither>
void plot() {
    u8* row = pixelRow(planes);
    const unsigned x = fx.r[1];
    fx.r[1] = static_cast<u16>(x + 1);
    if (!row || (visibleBits && !(fx.colr & visibleBits)))
        return;

    constexpr static u16 spreadPair[] = {0x0000, 0x00FF, 0xFF00, 0xFFFF};
    const unsigned colour = dither && (x ^ fx.r[2]) & 1 ? std::rotl(fx.colr, 4) : fx.colr;
    const unsigned column = 0x8080 >> x % 8;
#pragma GCC unroll 4
    for (int pair = 0; pair < planes / 2; ++pair) {
        const unsigned old = load16(row + pair * planePairStep);
        store16(row + pair * planePairStep,
                static_cast<u16>(old ^ ((old ^ spreadPair[colour >> 2 * pair & 3]) & column)));
    }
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
    const unsigned height = (fx.scmr >> 2 & 1) | (fx.scmr >> 4 & 2);
    currentScreenMap = fx.por & Por::objLayout ? &superFxScreenMaps.back() : &superFxScreenMaps[height];
    plotWriters = superFxPlotRoutineTables[(fx.scmr & 3) | (fx.por & 15) << 2];
}

void plotOpaque16() { plot<4, 0, false>(); }

u8 readPixel() {
    const int planes = planesOfDepth[fx.scmr & 3];
    const u8* row = pixelRow(planes);
    if (!row)
        return 0xFF;
    u8 colour = 0;
    for (int plane = 0; plane < planes; ++plane)
        colour |= (row[plane / 2 * planePairStep + plane % 2] >> (7 - fx.r[1] % 8) & 1) << plane;
    return colour;
}

void loadColour(u8 colour) {
    if (fx.por & Por::highNibble)
        colour = (colour & 0xF0) | colour >> 4;
    if (fx.por & Por::freezeHigh)
        colour = (fx.colr & 0xF0) | (colour & 0x0F);
    fx.colr = colour;
}

} // namespace tavro::superfx
