// Battery files: the cartridge's SRAM, or the RAM of its SuperFX or SA-1, kept as NAME.SRM between runs.
#pragma once

#include "base/types.h"

#include <optional>

namespace tavro {

// The RAM came from a movie or from the link peer, and must not replace the player's own file.
inline bool sramNotOwnFlag = false;

// The loaded game's file is there but could not be read. It still holds the player's progress, so the RAM that the
// game started with instead is not written over it.
inline bool batteryFileUnread = false;

// The memory that the battery file holds. Empty for a cartridge without a battery.
[[nodiscard]] ByteSpan batteryRam();

// Fills SRAM and the chip's RAM from the loaded game's file, if it has one. A file that cannot be read is told on
// the message line.
void loadBatteryFile();

// The same from the contents of such a file, or without one, whatever these memories held before.
void fillBatteryRam(std::optional<ByteView> contents);

// False when the file should have been written and could not be; the old one is then still there.
bool saveBatteryFile();

// The same, and the game's key combinations too. A failure is told on the message line.
bool saveSramAndGameCombos();

} // namespace tavro
