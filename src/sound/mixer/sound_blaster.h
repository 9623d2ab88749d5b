// The Sound Blaster driver. The card plays a buffer of two halves without end and interrupts after each; the
// handler refills the half just played and mixes the next block, so the card alone sets the mixer's pace.
#pragma once

#include "base/types.h"

#include <string_view>

namespace tavro {

// From the BLASTER environment variable.
struct SoundBlasterSettings {
    u16 basePort = 0x220;
    u8 irq = 5;
    u8 dmaChannel8Bit = 1;
    u8 dmaChannel16Bit = 0; // 4-7 select 16-bit output; 0 is none

    [[nodiscard]] bool sixteenBit() const { return dmaChannel16Bit != 0; }
    [[nodiscard]] u8 interruptVector() const { return irq + (irq > 7 ? 0x68 : 0x08); }
    [[nodiscard]] u16 soundIrqPicCommandPort() const { return irq > 7 ? 0xA0 : 0x20; }
    [[nodiscard]] u16 soundIrqPicMaskPort() const { return soundIrqPicCommandPort() + 1; }
};

inline SoundBlasterSettings soundBlasterSettings;

// While set, the card plays silence and the voices stand still.
inline bool soundPaused = false;

inline constexpr std::string_view soundCardFailedText = "Sound card failed to initialize!\r\n";

[[nodiscard]] bool allocateDmaBuffer();

// Fills the play buffer with silence, cutting off what has been mixed but not yet heard.
void silenceDmaBuffer();

// False when the card does not answer. The program then ends, in text mode, with soundCardFailedText.
[[nodiscard]] bool startSoundOutput();
[[nodiscard]] bool stopSoundOutput();

void soundCardInterrupt();

} // namespace tavro
