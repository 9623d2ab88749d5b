// The digital pads on a game port clock their buttons out over its button lines. These find a packet in what was
// sampled from the port.
#pragma once

#include "base/types.h"

#include <array>
#include <optional>

namespace tavro {

inline constexpr int maxSidewinderPads = 4;

// A pad's buttons, in bits 1-14.
using PadWord = u16;

// Updates the words of the pads whose data has the right parity. A damaged packet changes nothing; when the clock
// line never moved the pads are gone, and all are released. `padsWanted` tells three fast pads from one slow one.
void decodeSidewinderPacket(ByteView samples, int padsWanted, std::array<PadWord, maxSidewinderPads>& pads);

// `bits` holds the data line, 0 or 1, at each falling edge of the clock.
[[nodiscard]] std::optional<PadWord> decodeGamepadProPacket(ByteView bits);

} // namespace tavro
