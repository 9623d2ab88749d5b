/*
 * Puts the sound CPU into its counted wait when a read of port 0 comes from the boot program's
 * loop, and takes it out again by running at most one step.
 */
#include "sound/spc/port_wait.h"

#include "base/shortcuts.h"
#include "core/cpu/sound_interleave.h"
#include "sound/spc/sound_io.h"

#include <algorithm>

namespace tavro {
namespace {

constexpr u16 greetLoop = 0xFFCF;  // cmp $F4, #$CC; bne greetLoop
constexpr u16 greetLoopLength = 5; // bytes
constexpr u8 firstCommand = 0xCC;

bool runsBootProgramWait() {
    const auto loop = soundCpuBootRom.begin() + (greetLoop - bootRomAddress);
    return std::equal(loop, loop + greetLoopLength, &soundCpuRam[greetLoop]);
}

} // namespace

void noteSoundCpuPortRead() {
    if (soundCpuRegisters.soundCpuPc == greetLoop && apuInputPorts[0] != firstCommand && runsBootProgramWait() &&
        shortcutOn(Shortcut::portWait)) {
        soundCpuPortWait.waiting = true;
        changeSetAtNextInstruction();
    }
}

void endSoundCpuPortWait() {
    if (!soundCpuPortWait.waiting)
        return;
    // Taken before the reset below, because this step may itself read port 0 and set waiting
    // again.
    if (soundCpuPortWait.stepOwed)
        stepSoundCpu();
    soundCpuPortWait = {};
    changeSetAtNextInstruction();
}

} // namespace tavro
