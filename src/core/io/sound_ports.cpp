// The four ports between the 65816 and the sound CPU; and what answers there when no sound CPU is emulated.
#include "core/cpu/cpu.h"
#include "core/io/console_registers.h"
#include "core/io/dma.h"
#include "core/io/io_state.h"
#include "core/memory.h"
#include "core/scheduler/idle_wait.h"
#include "core/scheduler/scheduler.h"
#include "core/scheduler/sound_stall.h"
#include "sound/spc/port_wait.h"
#include "sound/spc/sound_io.h"

#include <algorithm>

namespace tavro {
namespace {

constexpr u16 firstPort = 0x2140;
constexpr u16 lastPort = 0x2143;

void removeBranch(u8* branch) {
    constexpr u8 nop = 0xEA;
    patchMemory(branch, nop);
    patchMemory(branch + 1, nop);
}

// No answer will ever come, so the branch with which the game waits for one is taken out of its code.
void removeWaitLoop(u8* code, unsigned port) {
    constexpr u8 bpl = 0x10, bne = 0xD0, backToTheRead = 0xFB;
    if (port == 0 && code[0] == bpl && code[1] == backToTheRead)
        removeBranch(code);

    u8* const searchEnd = code + (port == 0 ? 5 : 3);
    if (u8* const branch = std::find(code, searchEnd, bne); branch != searchEnd)
        removeBranch(branch);
}

// A game that waits for a value usually has it in A. Sooner or later one of these is the byte it wants.
u8 guessAnswer(unsigned port) {
    const u8 low = lowByte(cpuRegisters.a), high = highByte(cpuRegisters.a);
    switch (port) {
    case 0: io.apuFakeCounter = (io.apuFakeCounter + 1) % 3; return io.apuFakeCounter == 1 ? low : 0;
    case 1: io.apuFakeToggle = !io.apuFakeToggle; return io.apuFakeToggle ? low : high;
    case 2: return io.apuFakeToggle ? high : low;
    default: return high;
    }
}

u8 readApuOutputPort(u16 address) {
    const unsigned port = address - firstPort;
    if (!scheduler.soundRunning) {
        if (u8* const code = runningHostPc(); code && !dmaRunning())
            removeWaitLoop(code, port);
        return guessAnswer(port);
    }
    ++stallDetector.apuPortReadCount;
    soundCpuIdleReadCount = 0;
    return soundCpuRegisters.apuOutputPorts[port];
}

void writeApuInputPort(u16 address, u8 value) {
    endSoundCpuPortWait(); // the sound CPU has seen the old value until now
    // A loop that talks to the sound CPU is doing more than waiting.
    if (address == firstPort && idleWaitDetector.idleState == IdleState::idle)
        idleWaitDetector.idleNmiSamples = 0;
    apuInputPorts[address - firstPort] = value;
    ++stallDetector.apuPortWriteCount;
    wakeSoundCpu();
}

} // namespace

void installSoundPortReadHandlers() { ioReadTable.install(firstPort, lastPort, readApuOutputPort); }
void installSoundPortWriteHandlers() { ioWriteTable.install(firstPort, lastPort, writeApuInputPort); }

} // namespace tavro
