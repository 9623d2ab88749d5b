/*
 * Handles the sound CPU's reads and writes of its I/O registers and runs its three timers. Most
 * registers live as bytes of soundCpuRam, but what the sound CPU writes to the ports goes to
 * apuOutputPorts, since the same RAM addresses hold what the main CPU sent. tickSoundTimers moves
 * the dividers and the counts; readTimerCounter empties those counts and parks a program that
 * keeps finding 0, until a count to 1 wakes it.
 */
#include "sound/spc/sound_io.h"

#include "core/cpu/sound_interleave.h"
#include "core/game_quirks.h"
#include "core/scheduler/sound_stall.h"
#include "core/session.h"
#include "settings/config.h"
#include "sound/spc/dsp_registers.h"
#include "sound/spc/port_wait.h"

#include <algorithm>
#include <utility>

namespace tavro {
namespace {

struct Control {
    static constexpr u8 timers = 0x07;
    static constexpr u8 clearPorts01 = 0x10;
    static constexpr u8 clearPorts23 = 0x20;
};

constexpr u8 idleReadsBeforeParking = 5;

constexpr std::span<u8, 3> timerCounters{soundCpuRam.data() + SoundRegister::timerCounter0, 3};

// The value is stored first, as isBootRomMapped looks at that byte. Unless a quirk or the stall
// detector forbids it, 0xB0 clears all four input ports and shows the boot ROM at $FFC0; 0x30
// clears them too but shows bootRomShadowRam there.
void writeSoundControlRegister(u8 value) {
    soundCpuRam[SoundRegister::control] = value;
    soundCpuRegisters.timerEnableBits = value & 0x0F;
    if (!quirks.soundPortClearDisabled) {
        if (value & Control::clearPorts01)
            apuInputPorts[0] = apuInputPorts[1] = 0;
        if (value & Control::clearPorts23)
            apuInputPorts[2] = apuInputPorts[3] = 0;
    }
    if (!stallDetector.stallIgnoreBootRomSwitch)
        std::ranges::copy(isBootRomMapped() ? soundCpuBootRom : soundCpuRegisters.bootRomShadowRam,
                          &soundCpuRam[bootRomAddress]);
}

// A divider under way keeps its value and takes the new target only when it runs out.
void writeTimerTarget(unsigned timer, u8 value) {
    soundCpuRegisters.timerTargets[timer] = value;
    if (soundCpuRegisters.timerDividers[timer] == 0)
        soundCpuRegisters.timerDividers[timer] = value;
}

// A program that keeps finding its timer at 0 is only waiting, and need not be run until the timer counts. With
// every timer off nothing would wake it.
void noteIdleRead() {
    if (++soundCpuIdleReadCount < idleReadsBeforeParking)
        return;
    soundCpuIdleReadCount = 0;
    if (!options.spc700SpeedHackOff && (soundCpuRegisters.timerEnableBits & Control::timers))
        parkSoundCpu();
}

// Reading empties the counter. The image is a whole byte of which the program sees four bits, so
// 18 counts read as 2; 16 read as 0 yet do not count as idle.
u8 readTimerCounter(unsigned timer) {
    const u8 count = std::exchange(timerCounters[timer], 0);
    if (count == 0)
        noteIdleRead();
    else
        soundCpuIdleReadCount = 0;
    return count & 0x0F;
}

// Most passes end before the divider does, and only take their steps from it. A divider of 0 stands for 256.
[[gnu::always_inline]] inline void stepTimer(unsigned timer, unsigned steps) {
    if (!(soundCpuRegisters.timerEnableBits >> timer & 1))
        return;
    u8& divider = soundCpuRegisters.timerDividers[timer];
    // The subtraction wraps, so 0 becomes 255 and counts as the longest divider. With 4 steps, 5
    // passes and leaves 1, while 3 goes to the loop, which reloads it on the third step and takes
    // one from the new value.
    if (static_cast<u8>(divider - 1) >= steps) {
        divider -= steps;
        return;
    }
    for (; steps > 0; --steps) {
        if (--divider != 0)
            continue;
        divider = soundCpuRegisters.timerTargets[timer];
        if (++timerCounters[timer] == 1) {
            wakeSoundCpu();
            soundCpuStepCounter = 0;
        }
    }
}

// Timers 0 and 1 run at 8 kHz and timer 2 at 64 kHz: half a step and four steps in a 16 kHz pass.
[[gnu::always_inline]] inline void runTimerPass() {
    soundCpuRegisters.timerPhase ^= 1;
    if (soundCpuRegisters.timerPhase & 1) {
        stepTimer(0, 1);
        stepTimer(1, 1);
    }
    stepTimer(2, 4);
}

} // namespace

u8 readSoundRegister(u8 address) {
    if (address >= SoundRegister::timerCounter0)
        return readTimerCounter(address - SoundRegister::timerCounter0);
    if (address == SoundRegister::port0)
        noteSoundCpuPortRead();
    return address == 0xF8 || address == 0xF9 ? 0 : soundCpuRam[address];
}

void writeSoundRegister(u8 address, u8 value) {
    switch (address) {
    case SoundRegister::control: return writeSoundControlRegister(value);
    // Selecting a register refreshes $F3 at once, so a read there needs no case of its own in
    // readSoundRegister.
    case SoundRegister::dspAddress: soundCpuRam[address] = value; return refreshDspDataImage();
    case SoundRegister::dspData:
        soundCpuRam[address] = value;
        return writeDspRegister(soundCpuRam[SoundRegister::dspAddress], value);
    case SoundRegister::port0:
    case SoundRegister::port0 + 1:
    case SoundRegister::port0 + 2:
    case SoundRegister::port0 + 3:
        soundCpuRegisters.apuOutputPorts[address - SoundRegister::port0] = value;
        ++soundCpuPortWriteCount;
        return;
    case SoundRegister::timerTarget0:
    case SoundRegister::timerTarget0 + 1:
    case SoundRegister::timerTarget0 + 2:
        soundCpuRam[address] = value;
        return writeTimerTarget(address - SoundRegister::timerTarget0, value);
    default:
        // Writes to $FD-$FF are dropped, so that a program cannot overwrite the timer counts.
        if (address < SoundRegister::timerCounter0)
            soundCpuRam[address] = value;
    }
}

void refreshDspDataImage() {
    const u8 index = soundCpuRam[SoundRegister::dspAddress];
    soundCpuRam[SoundRegister::dspData] =
        session.mustBeRepeatable() ? readDspRegisterRepeatably(index) : dspRegisterFile[index];
}

// Scanlines come a sixtieth too slowly for the timers, so every sixtieth makes two passes.
void tickSoundTimers() {
    runTimerPass();
    if (++timerExtraStepCount >= timerTicksPerExtraStep) {
        timerExtraStepCount = 0;
        runTimerPass();
    }
}

} // namespace tavro
