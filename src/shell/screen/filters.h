// The filters that enlarge the picture by more than doubling its pixels, each for one line at a time.
#pragma once

#include "shell/screen/pixel_rows.h"

namespace tavro::screen {

// EAGLE, on colour indices: the upper or lower row of `line`, given the line on that side. A corner of a pixel takes
// the colour of the three pixels around it when they agree. Reads one pixel beyond each end of both lines.
[[nodiscard]] Row<u8, 2 * lineWidth> eagleRow(const u8* line, const u8* neighbour);

// Every pixel followed by its blend with the next.
[[nodiscard]] Row<u16, 2 * lineWidth> interpolated(const Row<u16, lineWidth>& line, u16 halfMask);

// A pixel split at each component's lowest bit, and at its two lowest bits.
struct SaiColourMasks {
    u16 blendMask, blendLowBitsMask, quarterBlendMask, quarterLowBitsMask;
};

inline constexpr SaiColourMasks saiColourMasks565{0xF7DE, 0x0821, 0xE79C, 0x1863};
inline constexpr SaiColourMasks saiColourMasks555{0x7BDE, 0x0421, 0x739C, 0x0C63};

// The first pixels of the line above, the line itself and the two below. The filters read one pixel to the left of
// each line and two to its right.
using LineWindow = std::array<const u16*, 4>;

struct RowPair {
    Row<u16, 2 * lineWidth> upper, lower;
};

[[nodiscard]] RowPair sai2xLine(const LineWindow& lines, SaiColourMasks masks);
[[nodiscard]] RowPair superEagleLine(const LineWindow& lines, SaiColourMasks masks);

} // namespace tavro::screen
