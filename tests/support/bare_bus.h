// The processors and the bus without the rest of the machine: no scheduler, and registers that only keep a log.
#pragma once

#include "core/bus/memory_map.h"
#include "core/cartridge.h"

#include <string>

namespace tavro::test {

inline constexpr Cartridge plainCartridge{.romMapType = RomMapType::loRom};
inline constexpr Cartridge sa1Cartridge{.romMapType = RomMapType::loRom, .sa1Present = true};

// Maps the image, gives its header the type byte of the cartridge's chip, and resets the processors.
RomLayout insertBareCartridge(const Cartridge& kind = plainCartridge, ByteView image = {});

// The accesses to the console's registers since the last call, such as "r4218 w2118=34 ".
// A register reads as the low byte of its address.
[[nodiscard]] std::string takeRegisterLog();

void place(ByteSpan memory, std::size_t offset, const Bytes& bytes);

// What tests/cartridges/cpu/exerciser.s reports.
[[nodiscard]] bool exerciserFinished();
void expectExerciserPassed();

} // namespace tavro::test
