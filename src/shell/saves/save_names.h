// The names of a game's own files. Each is the ROM's name with another extension, in the save directory.
#pragma once

#include "base/types.h"

#include <string>
#include <string_view>

namespace tavro {

inline std::string romFileName;  // as it was given; empty until a cartridge is loaded
inline std::string sramFileName; // relative to the save directory, unless the ROM's name was absolute

// The last letter of the automatic state's extension.
inline constexpr char autoStateLetter = 'S';

// Takes `romName` as the loaded game's name, and picks its newest state slot if the user asked for that.
void makeSaveFileNames(std::string_view romName);

// The full path of the loaded game's file with this extension, such as ".CHT".
[[nodiscard]] std::string gameFilePath(std::string_view extension);

// The folder that holds the loaded game's own files: the save directory, or the cartridge's folder within it.
[[nodiscard]] std::string gameFilesFolder();

// Where screenshots and dumps are written, which become the current directory whenever a game starts or resumes:
// beside the game's own files or, before any game was loaded, in the folder of the settings files. Never the
// folder that the program was started from, unless one of those is that folder.
[[nodiscard]] std::string captureFolder();

// The last letter of a slot's extension: 'T' for slot 0, else its digit.
[[nodiscard]] constexpr char stateSlotLetter(int slot) { return slot == 0 ? 'T' : static_cast<char>('0' + slot); }

// The full path of the state file with this last letter, or of the chosen slot (`options.stateSlot`).
[[nodiscard]] std::string stateFilePath(char letter);
[[nodiscard]] std::string stateFilePath();

// Of equally new slots the lowest; slot 0 when there is no state at all.
[[nodiscard]] u8 findNewestStateSlot();

} // namespace tavro
