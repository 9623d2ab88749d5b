// What the two machines have agreed on. The lobby keeps it the same on both, each from its own point of view.
#pragma once

#include "core/joypads.h"

namespace tavro::link {

enum class Side : u8 { nobody, local, peer };

using PlayerSlotOwners = std::array<Side, joypadCount>;

// The delay of all input, in exchanges of two frames.
inline constexpr u8 shortestLatency = 1;
inline constexpr u8 longestLatency = 19;

struct Agreement {
    PlayerSlotOwners playerSlotOwners{};
    Side saveDataSource = Side::nobody;
    u8 linkLatency = 2;
    bool soundEnabled = true; // as in the handshake, whatever the options have become since
};

inline Agreement agreement;

} // namespace tavro::link
