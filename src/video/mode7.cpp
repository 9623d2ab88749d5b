#include "video/mode7.h"

#include "base/shortcuts.h"

#include <algorithm>

namespace tavro {
namespace {

template <unsigned bits>
constexpr i32 signExtend(unsigned value) {
    return static_cast<i32>(value << (32 - bits)) >> (32 - bits);
}

// A repeating position needs 18 bits. Eight steps never change the lowest two, so each of eight pixels can keep the
// other sixteen in a lane of its own: tile in bits 9-15, pixel of the tile in bits 6-8. Four steps never change them
// either, and move a lane by the step itself.
WordVector firstPositions(u32 start, u32 step) {
    WordVector lanes{};
#pragma GCC unroll 4
    for (unsigned lane = 0; lane < 4; ++lane) {
        lanes[lane] = static_cast<u16>((start + lane * step) >> 2);
        lanes[lane + 4] = static_cast<u16>(lanes[lane] + step);
    }
    return lanes;
}

// The offsets within their tiles of a group's pixels. The look-ups take the map entries out of their lanes but read
// the offsets back from memory: loads and lane moves then share the work. Held here rather than in a local, which the
// compiler would turn back into lane moves.
alignas(16) std::array<u16, 8> groupOffsetsInTile;

// Eight pixels, from eight tiles that `tileAt` gives for their map entries. The map is in the even bytes of VRAM,
// 128 tiles a row; a tile's pixels are in 64 odd bytes.
template <class TileAt>
[[gnu::always_inline]] inline void sampleEight(WordVector x, WordVector y, u8* pixels, TileAt tileAt) {
    const WordVector mapEntry = (y >> 1 & 0x7F00) | (x >> 8 & 0xFE);
    storeLe(groupOffsetsInTile.data(), (y >> 2 & 0x70) | (x >> 5 & 0x0E));
#pragma GCC unroll 8
    for (unsigned lane = 0; lane < 8; ++lane)
        pixels[lane] = vram[1 + tileAt(mapEntry[lane]) * std::size_t{128} + groupOffsetsInTile[lane]];
}

// Samples the pixels of the eight-pixel groups [first, end) of the line.
template <class TileAt>
void sampleGroups(const Mode7Walk& walk, u8* pixels, unsigned first, unsigned end, TileAt tileAt) {
    WordVector x = firstPositions(walk.x + first * walk.stepX, walk.stepX);
    WordVector y = firstPositions(walk.y + first * walk.stepY, walk.stepY);
    const u16 eightStepsX = walk.stepX * 2;
    const u16 eightStepsY = walk.stepY * 2;
#pragma GCC unroll 4
    for (unsigned pixel = first; pixel < end; pixel += 8) {
        sampleEight(x, y, pixels + pixel, tileAt);
        x += eightStepsX;
        y += eightStepsY;
    }
}

constexpr auto tileOnPlane = [](u16 mapEntry) { return vram[mapEntry]; };
constexpr auto tileZero = [](u16) { return u8{0}; };

bool isOnPlane(const Mode7Walk& walk, unsigned pixel) {
    return (((walk.x + pixel * walk.stepX) | (walk.y + pixel * walk.stepY)) & 0xFC0000) == 0;
}

// The pixels [first, end) of a line; empty when first is end.
struct Span {
    unsigned first;
    unsigned end;
};

constexpr i64 positionPeriod = 1 << 24;
constexpr i64 planeExtent = 1 << 18;

// The pixels whose position start + pixel * step lies in [low, high), with step not 0.
Span pixelsBetween(i64 start, i64 step, i64 low, i64 high) {
    const auto floorDiv = [](i64 a, i64 b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); };
    // Going backwards is going forwards from the other end of the range.
    const i64 from = step > 0 ? low - start : start - (high - 1);
    const i64 to = step > 0 ? high - 1 - start : start - low;
    const i64 pace = step > 0 ? step : -step;
    const i64 first = std::max<i64>(-floorDiv(-from, pace), 0);
    const i64 last = std::min<i64>(floorDiv(to, pace), lineWidth - 1);
    return first <= last ? Span{static_cast<unsigned>(first), static_cast<unsigned>(last + 1)} : Span{0, 0};
}

// Only the low 24 bits of a position count, and the plane is their lowest 2^18. A line travels at most 2^23, less
// than the period less the plane, so it meets at most one repetition of the plane, and the pixels on it are one span.
Span spanOnAxis(u32 start, u32 step) {
    const i64 position = start & (positionPeriod - 1);
    const i64 pace = static_cast<i32>(step);
    if (pace == 0)
        return position < planeExtent ? Span{0, lineWidth} : Span{0, 0};
    for (const i64 repetition : {i64{0}, positionPeriod}) {
        const Span span = pixelsBetween(position, pace, repetition, repetition + planeExtent);
        if (span.first != span.end)
            return span;
    }
    return {0, 0};
}

Span spanOnPlane(const Mode7Walk& walk) {
    // The span is one piece, so a line whose ends are on the plane lies on it whole: the usual case.
    if (isOnPlane(walk, 0) && isOnPlane(walk, lineWidth - 1))
        return {0, lineWidth};
    const Span across = spanOnAxis(walk.x, walk.stepX);
    const Span down = spanOnAxis(walk.y, walk.stepY);
    const unsigned first = std::max(across.first, down.first);
    const unsigned end = std::min(across.end, down.end);
    return first < end ? Span{first, end} : Span{lineWidth, lineWidth};
}

Span spanOnPlanePixelByPixel(const Mode7Walk& walk) {
    unsigned first = 0;
    unsigned end = lineWidth;
    while (first < end && !isOnPlane(walk, first))
        ++first;
    while (first < end && !isOnPlane(walk, end - 1))
        --end;
    return {first, end};
}

} // namespace

Mode7Walk startMode7HalfLineWalk(const Mode7Matrix& matrix, u8 settings, u16 doubledV, u16 h) {
    // The distances take 13 bits of the centre, but the centre itself is added whole.
    const i32 dX = signExtend<13>(matrix.centreX) - signExtend<13>(h);
    const i32 doubledDY = signExtend<14>(doubledV) - 2 * signExtend<13>(matrix.centreY);
    Mode7Walk walk{
        .x = static_cast<u32>((matrix.b * doubledDY >> 1) - matrix.a * dX + 256 * matrix.centreX),
        .y = static_cast<u32>((matrix.d * doubledDY >> 1) - matrix.c * dX + 256 * matrix.centreY),
        .stepX = static_cast<u32>(matrix.a),
        .stepY = static_cast<u32>(matrix.c),
        .settings = settings,
    };
    if (settings & M7sel::flipX) {
        walk.x += lineWidth * walk.stepX;
        walk.y += lineWidth * walk.stepY;
        walk.stepX = -walk.stepX;
        walk.stepY = -walk.stepY;
    }
    return walk;
}

void sampleMode7Line(const Mode7Walk& walk, u8* pixels) {
    if (!(walk.settings & M7sel::screenOver))
        return sampleGroups(walk, pixels, 0, lineWidth, tileOnPlane);

    // A straight walk enters the plane and leaves it at most once.
    const Span onPlane = shortcutOn(Shortcut::mode7PlaneSpan) ? spanOnPlane(walk) : spanOnPlanePixelByPixel(walk);
    sampleGroups(walk, pixels, onPlane.first & ~7u, (onPlane.end + 7) & ~7u, tileOnPlane);
    if (onPlane.first == 0 && onPlane.end == lineWidth)
        return;
    if (walk.settings & M7sel::fillWithTileZero) {
        std::array<u8, lineWidth> around;
        sampleGroups(walk, around.data(), 0, lineWidth, tileZero);
        std::copy(around.begin(), around.begin() + onPlane.first, pixels);
        std::copy(around.begin() + onPlane.end, around.end(), pixels + onPlane.end);
    } else {
        std::fill(pixels, pixels + onPlane.first, 0);
        std::fill(pixels + onPlane.end, pixels + lineWidth, 0);
    }
}

void selectExtbgPixels(u8* selected, const u8* raw, bool highPriority) {
    const u8 wanted = highPriority ? extbgPriorityBit : 0;
    forEachVector([=](unsigned x) {
        const ByteVector pixels = loadBytes(raw + x);
        storeLe(selected + x, pixels & isZero((pixels & extbgPriorityBit) ^ wanted));
    });
}

void overlayExtbgHighPixels(u8* line, const u8* raw) {
    forEachVector([=](unsigned x) {
        const ByteVector pixels = loadBytes(raw + x);
        const ByteVector low = isZero(pixels & extbgPriorityBit);
        storeLe(line + x, selectLanes(low, loadBytes(line + x), pixels ^ extbgPriorityBit));
    });
}

} // namespace tavro
