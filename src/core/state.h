// The core's blocks of a save state. Work RAM and VRAM, which follow them in the file, are stored as they are.
#pragma once

#include "base/types.h"

namespace tavro {

// The 65816 and its place in the frame. The byte at the offset below belongs to the shell, and bytes 3 and 4 to
// nobody: they are neither read nor written here.
inline constexpr std::size_t cpuStateSize = 36;
inline constexpr std::size_t cpuStateStartInDebuggerOffset = 30;
void writeCpuState(ByteSpan block);
[[nodiscard]] bool isValidCpuState(ByteView block);
void readCpuState(ByteView block);
// Whether the state was saved with `soundRunning`, and so has the sound blocks.
[[nodiscard]] bool cpuStateHasSound(ByteView block);

// The sound CPU's credit and step ratio.
inline constexpr std::size_t interleaveStateSize = 8;
void writeInterleaveState(ByteSpan block);
[[nodiscard]] bool isValidInterleaveState(ByteView block);
void readInterleaveState(ByteView block);
// For a state of the older layout, which has no such block.
void assumeInterleaveState();

inline constexpr std::size_t ioStateSize = 3019;
void writeIoState(ByteSpan block);
[[nodiscard]] bool isValidIoState(ByteView block);
void readIoState(ByteView block);

// Once every block is read: derives what a state does not hold (map offsets, port handlers, S-DD1 banks, the
// interleave) and has every tile decoded again.
void restoreStateDerivedRegisters();

// Gives fixed values to what steers the machine but is not in a state, so that a movie's recording and its playback
// start alike. It leaves `schedulerFlags` and `timerExtraStepCount` to the movie.
void forgetUnsavedState();

} // namespace tavro
