// Save states: the whole machine as one run of bytes, taken and put back while emulation is stopped.
#pragma once

#include "base/types.h"

#include <optional>
#include <string>

namespace tavro {

// More than any state; a movie's frames behind one are not read.
inline constexpr std::size_t largestState = 1 << 20;

struct StateExtent {
    std::size_t length = 0; // where a movie's own data begins
    bool olderLayout = false;
};

[[nodiscard]] Bytes captureState();

// Whether `file` begins with a state that the loaded cartridge can take. Changes nothing.
[[nodiscard]] std::optional<StateExtent> checkState(ByteView file);

// Stops a running movie and loads the state that `file` begins with. A refused state changes nothing.
[[nodiscard]] std::optional<StateExtent> restoreState(ByteView file);

// Both tell the result on the message line.
bool writeSaveState(const std::string& path);
bool readSaveState(const std::string& path);

// For the GUI: speaks only of a file that is there and is refused.
bool loadSaveState(const std::string& path);

// The state that the GUI saves when it opens and loads after a cartridge.
void saveAutoState();
void loadAutoState();

} // namespace tavro
