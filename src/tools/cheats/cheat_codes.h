// The three forms in which cheats are published, told apart by their length:
//
//     7E0DBE05         PAR: address and value
//     C2A8-3D0F        Game Genie: value and address, scrambled
//     12345AAXXBB000   Gold Finger: an offset, three bytes (XX for none), a checksum, and 0 for ROM or 1 for SRAM
#pragma once

#include "tools/cheats/cheat_entry.h"

#include <optional>
#include <string_view>

namespace tavro {

inline constexpr std::size_t longestCheatCode = 14;

// After a PAR or Game Genie code, it makes the entry a copy head.
inline constexpr char copyMark = 'R';

// The entries that a code in either case stands for, which may be none; nothing at all when it is malformed.
[[nodiscard]] std::optional<std::vector<CheatEntry>> decodeCheatCode(std::string_view code,
                                                                     const std::string& description = {});

// Of a bus entry.
[[nodiscard]] std::string parCodeOf(const CheatEntry& entry);

} // namespace tavro
