/*
 * Defines the sound side's functions and tables without any sound behind them: each call returns
 * at once, and those that give a bool report success.
 */
#include "sound/mixer/sound_blaster.h"
#include "sound/mixer/sound_rate.h"
#include "sound/mixer/voices.h"
#include "sound/sound.h"
#include "sound/spc/sound_io.h"
#include "sound/state.h"

namespace tavro {

const BootRomArea soundCpuBootRom{};
// No handler changes soundCpuPc, so a step leaves the sound CPU where it stands.
const SoundCpuOpcodeHandlerTable soundCpuOpcodeTable = [] {
    SoundCpuOpcodeHandlerTable table;
    table.fill([](unsigned) {});
    return table;
}();
bool initSoundEmulation() { return true; }
void powerOnSound() {}
void restartSoundCpu() {}
void writeSoundState(ByteSpan) {}
// Accepts a state of any size, which readSoundState then ignores.
bool isValidSoundState(ByteView) { return true; }
void readSoundState(ByteView) {}
void tickSoundTimers() {}
void reapplyDspRegisters() {}
void reapplyVolumes() {}
void applyReverseStereoChange() {}
void processPendingKeyOn(u8) {}
void stopAllVoices() {}
void recomputeVoicePitchSteps() {}
void setupSoundRate() {}
void applyVolumeLevel() {}
void silenceDmaBuffer() {}
bool startSoundOutput() { return true; }
bool stopSoundOutput() { return true; }
void soundCardInterrupt() {}

} // namespace tavro
