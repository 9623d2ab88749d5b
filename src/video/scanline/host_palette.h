// The console's colours as the 16-bit screen modes hold them, at the current brightness.
#pragma once

#include "core/io/io_state.h"

namespace tavro::scanline {

using HostPalette = std::array<u16, 256>;

// The colours of CGRAM. In a line of colours 0 means "no pixel", so black is `nonZeroBlack` unless the whole screen
// is dark.
inline HostPalette hostPalette16{};
// Counts the times that an entry of it was converted again. At most 256 a line, 64 bits last for a hundred thousand
// years of play: no kept result keyed on it can meet its own version again.
inline u64 hostPaletteVersion = 0;

// Brings `hostPalette16` up to date; at the start of each line.
void convertPalette16();

// A colour dimmed by the brightness and nothing else: no boost, and black is 0.
[[nodiscard]] u16 hostColour(FixedColour colour);
[[nodiscard]] u16 hostColour(u16 bgr555);

// For mode 7 pixels that are colours themselves, as bbgggrrr.
[[nodiscard]] const HostPalette& directColourTable();

// For EXTBG's high-priority pixels, whose bit 7 is no part of the index.
[[nodiscard]] const HostPalette& extbgHighPalette();

} // namespace tavro::scanline
