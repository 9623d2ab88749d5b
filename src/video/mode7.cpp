#include "video/mode7.h"

#include "base/shortcuts.h"

#include <algorithm>

namespace tavro {
namespace {

template <unsigned bits>
constexpr i32 signExtend(unsigned value) {
    return static_cast<i32>(value << (32 - bits)) >> (32 - bits);
}

// A group of sixteen pixels keeps the positions of its left and right halves in a vector each, 16 bits of a position
// in each lane. Across, a lane drops 2 bits and keeps the tile in bits 9-15 and the pixel of the tile in bits 6-8;
// down, it drops 4 and keeps them in bits 7-13 and 4-6, where the map and the tile want them.
struct GroupPositions {
    WordVector left, right;
};

using DoublewordVector [[gnu::vector_size(16)]] = u32;

// The positions of eight pixels from `start` on. The even lanes and the odd ones are worked out in 32 bits, so that
// their low halves interleave into the lanes in order.
template <unsigned dropped>
[[gnu::always_inline]] inline WordVector eightPositions(u32 start, u32 step) {
    const DoublewordVector twoSteps = DoublewordVector{} + 2 * step;
    const DoublewordVector even = start + (twoSteps & DoublewordVector{0, ~0u, 0, ~0u}) +
                                  ((twoSteps + twoSteps) & DoublewordVector{0, 0, ~0u, ~0u});
    const DoublewordVector odd = even + step;
    return reinterpret_cast<WordVector>((even >> dropped & 0xFFFF) | (odd >> dropped << 16));
}

// The right half follows from the left where eight steps move a lane by whole units.
template <unsigned dropped>
[[gnu::always_inline]] inline GroupPositions firstPositions(u32 start, u32 step) {
    const WordVector left = eightPositions<dropped>(start, step);
    if constexpr (dropped <= 3)
        return {left, left + static_cast<u16>(step << (3 - dropped))};
    return {left, eightPositions<dropped>(start + 8 * step, step)};
}

constexpr unsigned droppedAcross = 2;
constexpr unsigned droppedDown = 4;

// The map is in the even bytes of VRAM, 128 tiles a row. A lane holds its entry's number, half the entry's address.
WordVector mapEntries(WordVector x, WordVector y) { return (y & 0x3F80) | x >> 9; }

// A tile's pixels are in 64 odd bytes: a pixel is the byte after its tile's start plus this offset.
WordVector offsetsInTile(WordVector x, WordVector y) { return (y & 0x70) | (x >> 5 & 0x0E); }

// Reads the 16 bits at `first` into the first lane and those at each other lane's offset from `base`. The first lane
// comes from a read of 64 bits, whose rest the next lanes then replace; below 0x8000 it stays inside VRAM.
[[gnu::always_inline]] inline WordVector readWords(const u8* base, WordVector offsets, const u8* first) {
    auto words = reinterpret_cast<WordVector>(RowPairVector{load64(first), 0});
#pragma GCC unroll 8
    for (unsigned lane = 1; lane < wordLanes; ++lane)
        words[lane] = load16(base + offsets[lane]);
    return words;
}

[[gnu::always_inline]] inline WordVector readWords(const u8* base, WordVector offsets) {
    return readWords(base, offsets, base + offsets[0]);
}

// Where a group's tiles come from: the map, or tile 0, which is what lies around a plane that does not repeat.
enum class GroupTiles { fromMap, zero };

// Eight pixels, each in the high byte of its lane; every read starts below 0x8000.
template <GroupTiles tiles>
[[gnu::always_inline]] inline WordVector sampleEight(WordVector x, WordVector y) {
    const WordVector offsets = offsetsInTile(x, y);
    if constexpr (tiles == GroupTiles::zero)
        return readWords(&vram[0], offsets);
    const WordVector entries = mapEntries(x, y);
    // Where the first and the last of eight pixels lie in one tile, its number is read once: at the last one's entry,
    // so that the first one's address serves only the eight pixels across an edge.
    if (entries[0] == entries[wordLanes - 1])
        return readWords(&vram[vram[std::size_t{entries[wordLanes - 1]} * 2] * std::size_t{128}], offsets);
    // The low byte of a word read at a map entry is its tile.
    const WordVector words = readWords(&vram[0], entries + entries, &vram[std::size_t{entries[0]} * 2]);
    return readWords(&vram[0], (words << 7 & 0x7F80) | offsets);
}

// Samples the pixels of the sixteen-pixel groups [first, end) of the line.
template <GroupTiles tiles>
void sampleGroups(const Mode7Walk& walk, u8* pixels, unsigned first, unsigned end) {
    GroupPositions x = firstPositions<droppedAcross>(walk.x + first * walk.stepX, walk.stepX);
    GroupPositions y = firstPositions<droppedDown>(walk.y + first * walk.stepY, walk.stepY);
    const u16 sixteenStepsX = walk.stepX << (4 - droppedAcross);
    const u16 sixteenStepsY = walk.stepY << (4 - droppedDown);
    // Counting up to the end, the step itself says when the last group is done.
    u8* const groupsEnd = pixels + end;
#pragma GCC unroll 2
    for (std::ptrdiff_t fromEnd = std::ptrdiff_t{first} - end; fromEnd != 0; fromEnd += 16) {
        u8* const group = groupsEnd + fromEnd;
        const auto left = reinterpret_cast<ByteVector>(sampleEight<tiles>(x.left, y.left));
        const auto right = reinterpret_cast<ByteVector>(sampleEight<tiles>(x.right, y.right));
        storeLe(group, __builtin_shufflevector(left, right, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31));
        x.left += sixteenStepsX;
        x.right += sixteenStepsX;
        y.left += sixteenStepsY;
        y.right += sixteenStepsY;
    }
}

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

[[gnu::noinline]] Span spanOnPlanePixelByPixel(const Mode7Walk& walk) {
    unsigned first = 0;
    unsigned end = lineWidth;
    while (first < end && !isOnPlane(walk, first))
        ++first;
    while (first < end && !isOnPlane(walk, end - 1))
        --end;
    return {first, end};
}

// The console's rule, pixel by pixel: pixel i shows the plane at (x + i * stepX, y + i * stepY), whose pixel (px, py)
// of 1024 x 1024 is pixel (px % 8, py % 8) of the tile that the map names at (px / 8, py / 8). Off a plane that does
// not repeat, where px or py would be 1024 or more, it shows that pixel of tile 0, or nothing.
[[gnu::noinline]] void sampleMode7LinePixelByPixel(const Mode7Walk& walk, u8* pixels) {
    for (unsigned i = 0; i < lineWidth; ++i) {
        const u32 x = walk.x + i * walk.stepX;
        const u32 y = walk.y + i * walk.stepY;
        const unsigned px = x >> 8 & 0xFFFF;
        const unsigned py = y >> 8 & 0xFFFF;
        const bool around = walk.settings & M7sel::screenOver && (px >= 1024 || py >= 1024);
        if (around && !(walk.settings & M7sel::fillWithTileZero)) {
            pixels[i] = 0;
            continue;
        }
        const unsigned tile = around ? 0 : vram[py % 1024 / 8 * 256 + px % 1024 / 8 * 2];
        pixels[i] = vram[tile * 128 + py % 8 * 16 + px % 8 * 2 + 1];
    }
}

// Fills the pixels of a line that lie off a plane that does not repeat. Kept out of the way of the usual line.
[[gnu::noinline]] void sampleAroundPlane(const Mode7Walk& walk, u8* pixels, Span onPlane) {
    if (walk.settings & M7sel::fillWithTileZero) {
        std::array<u8, lineWidth> around;
        sampleGroups<GroupTiles::zero>(walk, around.data(), 0, lineWidth);
        std::copy(around.begin(), around.begin() + onPlane.first, pixels);
        std::copy(around.begin() + onPlane.end, around.end(), pixels + onPlane.end);
    } else {
        std::fill(pixels, pixels + onPlane.first, 0);
        std::fill(pixels + onPlane.end, pixels + lineWidth, 0);
    }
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

// The groups give the pixels of the rule above:
// - Only bits 8-17 of a position choose a pixel of the plane, and 2^n steps never change a position's lowest n bits.
//   So a lane that drops the lowest 2 bits (across) or 4 (down) and keeps the next 16 moves by exactly the step's
//   part in those bits at every sixteen steps, and at every eight where it drops 3 bits or fewer. The first lanes of
//   a line are worked out in 32 bits.
// - A step is at most 2^15, 128 pixels of the plane; so seven steps go less than the plane less a tile (896 < 1016
//   pixels), always one way along each axis. Where the first and the last of eight pixels lie in one tile they cannot
//   have gone round the plane, and every pixel between lies in that tile too.
// - Groups are sixteen pixels from a multiple of sixteen, and those off a plane that does not repeat are sampled as
//   if it did, and then filled in by the rule for what lies around it. Map entries and tile pixels are masked to the
//   plane, so every read is inside VRAM.
void sampleMode7Line(const Mode7Walk& walk, u8* pixels) {
    if (!shortcutOn(Shortcut::mode7Groups))
        return sampleMode7LinePixelByPixel(walk, pixels);
    Span onPlane{0, lineWidth};
    // A straight walk enters a plane that does not repeat and leaves it at most once.
    if (walk.settings & M7sel::screenOver)
        onPlane = shortcutOn(Shortcut::mode7PlaneSpan) ? spanOnPlane(walk) : spanOnPlanePixelByPixel(walk);
    sampleGroups<GroupTiles::fromMap>(walk, pixels, onPlane.first & ~15u, (onPlane.end + 15) & ~15u);
    if (onPlane.first != 0 || onPlane.end != lineWidth)
        sampleAroundPlane(walk, pixels, onPlane);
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
