// A Sound Blaster: its command processor, and endless playback through DMA with an interrupt after every block.
#pragma once

#include "base/types.h"

namespace tavro::platform {

struct SoundCardJumpers {
    u16 basePort = 0x220;
    u8 irq = 5;
    u8 dmaChannel = 5;
};

// The card sits wherever the user has told the driver that it does.
inline SoundCardJumpers soundCardJumpers;

// From the base port on.
enum class SoundCardPort : u16 {
    mixerAddress = 0x4,
    mixerData = 0x5,
    reset = 0x6,
    readData = 0xA,
    command = 0xC,    // read: bit 7 is set while the card is busy
    readStatus = 0xE, // bit 7 is set while there is data; reading it acknowledges an 8-bit interrupt
    acknowledge16Bit = 0xF,
};

enum class SoundCardCommand : u8 {
    play8Bit = 0x1C,
    setTimeConstant = 0x40, // 256 less the microseconds from one value to the next
    setRate = 0x41,         // high byte first
    setBlockSize = 0x48,    // one less, low byte first
    play8BitHighSpeed = 0x90,
    play16Bit = 0xB6, // the format, then the block size
    halt = 0xD0,
    speakerOn = 0xD1,
    speakerOff = 0xD3,
    end16Bit = 0xD9,
    end8Bit = 0xDA,
    getVersion = 0xE1,
};

constexpr u8 soundCardReady = 0xAA; // the answer to a reset
constexpr u8 formatSigned = 0x10;
constexpr u8 formatStereo = 0x20;
constexpr u8 mixerOutputControl = 0x0E;
constexpr u8 outputStereo = 0x02;
constexpr u8 outputUnfiltered = 0x20;

[[nodiscard]] bool isSoundCardPort(u16 port);
u8 readSoundCard(u16 port);
void writeSoundCard(u16 port, u8 value);

// As at power-on, silent; for tests, which start the PC again each.
void resetSoundCard();

} // namespace tavro::platform
