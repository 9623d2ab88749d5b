// The sound DSP's registers, and what a write to each of them does to the mixer.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

inline constexpr unsigned voiceCount = 8;

// Voice v has these at 16 * v.
enum class VoiceRegister : u8 { volumeLeft, volumeRight, pitchLow, pitchHigh, source, adsr1, adsr2, gain, envx, outx };

struct DspRegister {
    static constexpr u8 mainVolumeLeft = 0x0C;
    static constexpr u8 mainVolumeRight = 0x1C;
    static constexpr u8 echoVolumeLeft = 0x2C;
    static constexpr u8 echoVolumeRight = 0x3C;
    static constexpr u8 keyOn = 0x4C;
    static constexpr u8 keyOff = 0x5C;
    static constexpr u8 flags = 0x6C;
    static constexpr u8 endx = 0x7C;
    static constexpr u8 echoFeedback = 0x0D;
    static constexpr u8 pitchModulation = 0x2D;
    static constexpr u8 noiseEnable = 0x3D;
    static constexpr u8 echoEnable = 0x4D;
    static constexpr u8 directory = 0x5D;
    static constexpr u8 echoDelay = 0x7D;
    static constexpr u8 fir0 = 0x0F; // tap k at 16 * k further on
};

struct DspFlags {
    static constexpr u8 noiseClock = 0x1F;
    static constexpr u8 echoOff = 0x20;
    static constexpr u8 mute = 0x40;
    static constexpr u8 softReset = 0x80;
};

// The 128 registers, then what $F3 shows for addresses $80-$FF. Under reverse stereo each voice's two volumes
// have changed places.
using DspRegisterFile = std::array<u8, 256>;
inline DspRegisterFile dspRegisterFile{};

[[nodiscard]] inline u8& voiceRegister(unsigned voice, VoiceRegister which) {
    return dspRegisterFile[16 * voice + static_cast<unsigned>(which)];
}

// For the registers that have a bit for each voice.
[[nodiscard]] inline bool hasVoiceBit(u8 index, unsigned voice) { return dspRegisterFile[index] >> voice & 1; }

// What the register holds on any host, whatever its sound card and its settings.
[[nodiscard]] u8 readDspRegisterRepeatably(u8 index);

// Bit 7 of the index is ignored.
void writeDspRegister(u8 index, u8 value);

// Works out the mixer's volumes, echo and noise settings again from the stored registers.
void reapplyDspRegisters();

// Works out the master and echo volumes again; for after the user's volume has changed.
void reapplyVolumes();

// For after the reverse-stereo option has been switched, on or off: what is playing changes sides at once.
void applyReverseStereoChange();

// Turns a register file from the game's own order of the voice volumes into the live one, or back.
void swapVoiceVolumesForReverseStereo(DspRegisterFile& registers);

} // namespace tavro
