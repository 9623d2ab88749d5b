// The sound blocks of a save state: sound RAM, the sound CPU's registers, the mixer's voices, the DSP registers.
#pragma once

#include "base/types.h"

namespace tavro {

inline constexpr std::size_t soundCpuStateLength = 0x10000 + 320;
inline constexpr std::size_t soundStateLength = 1068;
inline constexpr std::size_t olderSoundStateLength = 1028;
inline constexpr std::size_t dspStateLength = 256;

// All the blocks, end to end.
inline constexpr std::size_t soundStateSize = soundCpuStateLength + soundStateLength + dspStateLength;
inline constexpr std::size_t olderSoundStateSize = soundCpuStateLength + olderSoundStateLength + dspStateLength;

void writeSoundState(ByteSpan state);

// These two take either layout and tell them apart by size. Reading also rebuilds all that is derived from the
// DSP registers, for the current rate, volume and stereo direction.
[[nodiscard]] bool isValidSoundState(ByteView state);
void readSoundState(ByteView state);

} // namespace tavro
