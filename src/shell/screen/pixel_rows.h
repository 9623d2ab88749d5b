// Rows of pixels as values, and the operations from which the blitters make screen rows out of frame lines.
// They work on sixteen bytes at a time through the compiler's portable vector types.
#pragma once

#include "video/pixel_line.h"

#include <array>
#include <utility>

namespace tavro::screen {

template <class Pixel, std::size_t width>
using Row = std::array<Pixel, width>;

// Comparing two of these gives a mask with which `mask ? a : b` chooses lane by lane.
template <class Pixel>
using Lanes = std::conditional_t<sizeof(Pixel) == 1, ByteVector, WordVector>;

template <class Pixel>
inline constexpr std::size_t laneCount = 16 / sizeof(Pixel);

template <class Pixel>
[[nodiscard]] Lanes<Pixel> loadLanes(const Pixel* pixels) {
    return loadLe<Lanes<Pixel>>(pixels);
}

// Stores even[0], odd[0], even[1], odd[1] and so on.
template <class Pixel>
void storeInterleaved(Pixel* out, Lanes<Pixel> even, Lanes<Pixel> odd) {
    constexpr std::size_t count = laneCount<Pixel>;
    [&]<std::size_t... i>(std::index_sequence<i...>) {
        storeLe(out, __builtin_shufflevector(even, odd, (i / 2 + i % 2 * count)...));
        storeLe(out + count, __builtin_shufflevector(even, odd, (count / 2 + i / 2 + i % 2 * count)...));
    }
    (std::make_index_sequence<count>());
}

// The row that `operation` makes of the same lanes of each of `sources`.
template <std::size_t width, class... Sources>
[[nodiscard]] Row<u16, width> mapColours(auto operation, const Sources*... sources) {
    Row<u16, width> row;
#pragma GCC unroll 4
    for (std::size_t x = 0; x < width; x += laneCount<u16>)
        storeLe(&row[x], operation(loadLanes(sources + x)...));
    return row;
}

template <class Pixel>
[[nodiscard]] Row<Pixel, 2 * lineWidth> interleaved(const Row<Pixel, lineWidth>& even,
                                                    const Row<Pixel, lineWidth>& odd) {
    Row<Pixel, 2 * lineWidth> row;
#pragma GCC unroll 4
    for (std::size_t x = 0; x < lineWidth; x += laneCount<Pixel>)
        storeInterleaved(&row[2 * x], loadLanes(&even[x]), loadLanes(&odd[x]));
    return row;
}

template <class Pixel>
[[nodiscard]] Row<Pixel, 2 * lineWidth> doubled(const Row<Pixel, lineWidth>& line) {
    return interleaved(line, line);
}

// Five pixels for every four: the one at place `repeated` of each group is shown twice.
template <std::size_t repeated, class Pixel, std::size_t width>
[[nodiscard]] Row<Pixel, width / 4 * 5> stretched(const Row<Pixel, width>& source) {
    Row<Pixel, width / 4 * 5> row;
#pragma GCC unroll 4
    for (std::size_t group = 0; group < width / 4; ++group) {
        std::memcpy(&row[5 * group], &source[4 * group], (repeated + 1) * sizeof(Pixel));
        std::memcpy(&row[5 * group + repeated + 1], &source[4 * group + repeated], (4 - repeated) * sizeof(Pixel));
    }
    return row;
}

// From the renderers' 5:6:5 pixels to those of a 5:5:5 card, and back.
[[nodiscard]] inline WordVector to555(WordVector pixels) { return (pixels & 0x001F) | (pixels & 0xFFC0) >> 1; }
[[nodiscard]] inline WordVector from555(WordVector pixels) { return (pixels & 0x001F) | (pixels & 0x7FE0) << 1; }

// `halfMask` leaves out each component's lowest bit, so that none spills into its neighbour.
[[nodiscard]] inline WordVector halved(WordVector pixels, u16 halfMask) { return (pixels & halfMask) >> 1; }

template <std::size_t width>
[[nodiscard]] Row<u16, width> blended(const Row<u16, width>& a, const Row<u16, width>& b, u16 halfMask) {
    const auto blend = [=](WordVector p, WordVector q) { return halved(p, halfMask) + halved(q, halfMask); };
    return mapColours<width>(blend, a.data(), b.data());
}

} // namespace tavro::screen
