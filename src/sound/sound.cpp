/*
 * Starts the sound side and carries out its two kinds of reset, one for the console's reset line
 * and one for a machine that starts over. Both clear the ports on the two sides, so no byte from
 * before a reset is taken for part of a new handshake.
 */
#include "sound/sound.h"

#include "sound/mixer/brr.h"
#include "sound/mixer/echo.h"
#include "sound/mixer/sound_blaster.h"
#include "sound/spc/port_wait.h"
#include "sound/spc/sound_io.h"

#include <algorithm>

namespace tavro {
namespace {

// The boot program starts by clearing page 0 up to its stack pointer.
constexpr u8 bootStackPointer = 0xEF;

void clearPorts() {
    std::ranges::fill(apuInputPorts, 0);
    soundCpuRegisters.apuOutputPorts = {};
}

} // namespace

void initSoundEmulation() {
    setupSoundRate();
    restartSoundCpu();
    allocateDmaBuffer();
}

void powerOnSound() {
    std::ranges::copy(soundCpuBootRom, &soundCpuRam[bootRomAddress]);
    soundCpuRegisters.bootRomShadowRam.fill(0xFF);
    soundCpuRegisters.soundCpuPsw = 0;
    soundCpuRegisters.timerEnableBits = 0;
    soundCpuIdleReadCount = 0;
    clearPorts();

    dspRegisterFile = {};
    echoSettings.echoFirTaps = unfilteredEcho;
    clearEcho();
    clearSampleCache();
    restartReplacementNoise();
}

void restartSoundCpu() {
    // Stops short of the boot ROM, which powerOnSound() copies in. The zeros must come second, or
    // this fill would overwrite them.
    std::fill_n(soundCpuRam.begin(), bootRomAddress, 0xFF);
    std::fill_n(soundCpuRam.begin(), bootStackPointer, 0);
    clearPorts();

    SoundCpuRegisterBlock& cpu = soundCpuRegisters;
    // Execution begins at the handshake, so the cleared page and the stack pointer are supplied
    // here instead of by the boot program.
    cpu.soundCpuPc = bootRomHandshake;
    forgetSoundCpuPortWait();
    cpu.soundCpuSp = bootStackPointer;
    cpu.soundCpuA = cpu.soundCpuX = cpu.soundCpuY = 0;
    cpu.soundCpuPsw = cpu.soundCpuNzFlags = 0;
    cpu.soundCpuDirectPageBase = 0;
    stopAllVoices();
}

} // namespace tavro
