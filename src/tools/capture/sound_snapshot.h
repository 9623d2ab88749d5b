// The sound side's state as files for other programs.
#pragma once

#include <optional>

namespace tavro {

// Writes a file from which a music player can go on with the song: the game's name with the first free extension
// of .SPC and .SP1 to .SP9. Gives that extension's last character, or nothing when the file could not be written.
[[nodiscard]] std::optional<char> saveSpcSnapshot();

// Writes every sample that the mixer has decoded to SOUNDDMP.RAW, without the silence between them.
[[nodiscard]] bool saveSoundBufferDump();

} // namespace tavro
