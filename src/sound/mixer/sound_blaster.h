// The Sound Blaster driver. The card plays a buffer of two halves without end and interrupts after each; the
// handler refills the half just played and mixes the next block, so the card alone sets the mixer's pace.
#pragma once

#include "platform/interrupts.h"

namespace tavro {

// From the BLASTER environment variable.
struct SoundBlasterSettings {
    u16 basePort = 0x220;
    u8 irq = 5;
    u8 dmaChannel8Bit = 1;
    u8 dmaChannel16Bit = 0; // 4-7 select 16-bit output; 0 is none

    [[nodiscard]] bool sixteenBit() const { return dmaChannel16Bit != 0; }
    [[nodiscard]] u8 interruptVector() const { return platform::vectorOfIrq(irq); }
    [[nodiscard]] bool onSecondController() const { return irq > 7; }
    [[nodiscard]] u16 soundIrqPicMaskPort() const {
        return onSecondController() ? platform::slaveMaskPort : platform::masterMaskPort;
    }
};

inline SoundBlasterSettings soundBlasterSettings;

// While set, the card plays silence and the voices stand still.
inline bool soundPaused = false;

// Ends the program if there is no room.
void allocateDmaBuffer();

// Fills the play buffer with silence, cutting off what has been mixed but not yet heard.
void silenceDmaBuffer();

// Both end the program if the card does not answer.
void startSoundOutput();
void stopSoundOutput();

void soundCardInterrupt();

} // namespace tavro
