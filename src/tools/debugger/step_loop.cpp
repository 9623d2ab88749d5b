#include "tools/debugger/step_loop.h"

#include "core/bus/bus.h"
#include "core/cpu/cpu.h"
#include "core/scheduler/single_step.h"
#include "platform/clock.h"
#include "sound/mixer/voices.h"
#include "sound/spc/sound_cpu.h"
#include "tools/console_keys.h"
#include "tools/movie/movie.h"

namespace tavro::debugger {
namespace {

constexpr u32 stepsPerKeyCheck = 256;
constexpr std::chrono::microseconds timePerKeyCheck{100};

void step() {
    stepOneInstruction();
    ++debuggerInstructionCount;
}

// Any other key is thrown away. This is also where the window is kept alive, and where closing it ends the run.
bool escapeTyped() {
    platform::countWork(timePerKeyCheck);
    return platform::keyAvailable() && readConsoleKey() == Typed::escape;
}

void stepUntil(auto arrived) {
    stopMovie();
    do
        step();
    while (!arrived() && !(debuggerInstructionCount % stepsPerKeyCheck == 0 && escapeTyped()));
}

// A sound program can stop a search by storing this value there.
bool soundProgramSignals() {
    constexpr u16 signalAddress = 0x0006;
    constexpr u8 signalValue = 0x40;
    return soundCpuRam[signalAddress] == signalValue;
}

const u8* placeOfCode(u8 bank, u16 address) { return codeWindow(bank, address) + address; }

} // namespace

bool soundCpuIsDue() { return soundCpuStepCounter < soundCreditPerInstruction; }

void stepDebuggerInstruction(bool untilSoundCpuIsDue) {
    stopMovie();
    // A sound CPU that is switched off or parked might never be due.
    do
        step();
    while (untilSoundCpuIsDue && soundInterleaved() && !soundCpuParked() && !soundCpuIsDue());
}

void traceInstructions(u32 count) {
    stepUntil([&] { return --count == 0; });
}

void runToBreakpoint(u8 bank, u16 offset) {
    const u8* const breakpointHostAddress = placeOfCode(bank, offset);
    stepUntil([=] { return cpuContext.hostPc() == breakpointHostAddress; });
}

void runToSoundBreakpoint(u16 address) {
    stepUntil([=] { return soundCpuRegisters.soundCpuPc == address; });
}

void waitForSignal() {
    stepper.stepNmiTaken = false;
    stepUntil([] { return stepper.stepNmiTaken || soundProgramSignals(); });
}

void runUntilSongStart() {
    soundKeyOnSeen = false;
    stepper.debuggerStepping = true;
    stepUntil([] { return soundKeyOnSeen || soundProgramSignals(); });
    stepper.debuggerStepping = false;
}

} // namespace tavro::debugger
