// The sound CPU's registers at $F0-$FF: boot ROM switch, DSP window, the ports to the main CPU and three timers.
#pragma once

#include "sound/spc/sound_cpu.h"

namespace tavro {

// Each register's image is the byte of soundCpuRam at its address.
struct SoundRegister {
    static constexpr u8 first = 0xF0;
    static constexpr u8 control = 0xF1;
    static constexpr u8 dspAddress = 0xF2;
    static constexpr u8 dspData = 0xF3;
    static constexpr u8 port0 = 0xF4;
    static constexpr u8 timerTarget0 = 0xFA;
    static constexpr u8 timerCounter0 = 0xFD;
};

// What the main CPU last wrote to $2140-$2143.
inline constexpr std::span<u8, 4> apuInputPorts{soundCpuRam.data() + SoundRegister::port0, 4};

inline constexpr u32 timerTicksPerExtraStep = 60;

inline u32 timerExtraStepCount = 0;    // timer ticks since the last double one
inline u8 soundCpuIdleReadCount = 0;   // timer reads in a row that found nothing
inline u32 soundCpuPortWriteCount = 0; // for the stall detector; STOP and BRK count too

[[nodiscard]] inline bool isBootRomMapped() { return soundCpuRam[SoundRegister::control] & 0x80; }

[[nodiscard]] u8 readSoundRegister(u8 address);
void writeSoundRegister(u8 address, u8 value);

// Lets $F3 show what the selected DSP register holds now.
void refreshDspDataImage();

// Once a scanline. A timer that counts to 1 wakes a parked sound CPU.
void tickSoundTimers();

} // namespace tavro
