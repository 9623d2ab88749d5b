// A game's .CHT file: its cheats as records of 28 bytes, or of 18 in an older file, with no header.
#pragma once

#include "tools/cheats/cheat_entry.h"

namespace tavro {

[[nodiscard]] Bytes encodeCheatFile(std::span<const CheatEntry> entries);

// Any bytes will do: what is not a whole record, or points outside its memory, is left out.
[[nodiscard]] std::vector<CheatEntry> decodeCheatFile(ByteView file);

// False when the file could not be written. An empty table leaves an old file as it is.
[[nodiscard]] bool saveCheatFile();

// The file's cheats replace the table's. Without a file nothing changes.
void loadCheatFile();

} // namespace tavro
