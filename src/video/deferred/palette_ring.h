// A 16-bit frame gets its colours only when it is shown, but a game may change the palette between lines. Each change
// takes the next slot of a ring, and each line remembers its slot. A frame has fewer lines than the ring has slots.
#pragma once

#include "video/deferred/line_state.h"

namespace tavro::deferred {

// CGRAM in the card's layout, at the brightness of the line.
using PaletteRingSlot = std::array<u16, 256>;

alignas(16) inline std::array<PaletteRingSlot, 256> paletteRing{};

// Gives the line that is being captured its slot and its fixed colour.
void updateLinePalette16(DeferredLineState& state);

} // namespace tavro::deferred
