#include "core/cpu/cpu.h"

#include "base/shortcuts.h"
#include "chips/sa1/sa1_cpu.h"
#include "core/cartridge.h"
#include "core/cpu/main_cpu.h"
#include "core/io/dma.h"
#include "core/io/io_state.h"
#include "sound/spc/port_wait.h"

#include <atomic>
#include <utility>

namespace tavro {
namespace {

using Main = cpu::Processor<cpu::MainCpu>;

// Where the table would lie if every set's eight, of 1 KB each, stood in a row.
u32 opcodeTableOffset(InstructionSet set, u8 status) {
    return (8 * static_cast<u32>(set) + cpu::opcodeTableIndex(status)) * 1024;
}

// True when the sound CPU is due for an instruction.
bool takeSoundCredit() {
    if (!__builtin_sub_overflow(soundCpuStepCounter, soundCreditPerInstruction, &soundCpuStepCounter))
        return false;
    soundCpuStepCounter += soundCpuStepRatio;
    return true;
}

// The same, for a count that has not been parked: below 2^31 the sign of the difference tells that it borrowed, and
// the compiler takes the credit in memory with one subtraction and branches on its sign. The fence has it read the
// count again for the ratio, rather than keep it in a register.
[[nodiscard]] bool unparkedCountBelowHalf() { return static_cast<i32>(soundCpuStepCounter) >= 0; }

bool takeUnparkedSoundCredit() {
    if (static_cast<i32>(soundCpuStepCounter -= soundCreditPerInstruction) >= 0)
        return false;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    soundCpuStepCounter += soundCpuStepRatio;
    return true;
}

// Each of the loops starts with an instruction that has paid, and returns when the next one has not: the slice
// is over. They read each opcode once: taking its cost writes a byte that the compiler cannot tell from the code.

// The threaded set does not look for a wake after every instruction: one in the middle of a slice holds the budget
// back instead, so that the next charge borrows. The slice then goes on, with its own budget, in the other set.
struct HeldBudget {
    bool held = false;
    u8 cycles = 0;
};

HeldBudget heldBudget;

void runThreaded() {
    const u8* code = cpuContext.hostPc();
    u8 opcode = *code;
    do {
        Main::execute(opcode, code);
        code = cpuContext.hostPc();
        opcode = *code;
    } while (!cpu::charge(opcode));
}

// A step that parks the sound CPU holds the budget back, like a wake, so the loop need not look at the set after
// each step: the next charge borrows, and the slice goes on in the threaded set.
template <bool (*takeCredit)(), void (*step)()>
void runSoundInterleavedWith() {
    const u8* code = cpuContext.hostPc();
    u8 opcode = *code;
    do {
        Main::execute(opcode, code);
        if (takeCredit())
            step();
        code = cpuContext.hostPc();
        opcode = *code;
    } while (!cpu::charge(opcode));
}

// A parked sound CPU is interleaved again when a run starts, and its count goes on down from the top until a wake,
// which sets it to 0. Below 2^31 the count stays there: only this loop's own step parks the sound CPU (the step
// that a port write owes runs the boot program's wait, which reads no timer), and that leaves the loop. A wait for
// the port starts in a step too, and leaves the loop in the same way, and so does its end, to come back.
void runSoundInterleaved() {
    if (unparkedCountBelowHalf() && !soundCpuAwaitsPort()) [[likely]]
        runSoundInterleavedWith<takeUnparkedSoundCredit, stepSoundCpu>();
    else
        runSoundInterleavedWith<takeSoundCredit, stepSoundCpuUnlessWaiting>();
}

void runEitherSet() {
    if (soundInterleaved())
        runSoundInterleaved();
    else
        runThreaded();
}

// Out of line, so that the loops need not keep the PC for it.
[[gnu::noinline]] bool payFromHeldBudget() {
    lineBudget = std::exchange(heldBudget, {}).cycles;
    return !chargeOpcode();
}

// True when the budget borrowed only because it was held back, and the instruction has now paid from the real one.
bool budgetWasHeldBack() { return heldBudget.held && payFromHeldBudget(); }

// An idle line leaves a game that waits in WAI one instruction: the WAI goes on waiting, finds no room for another
// turn, and the next one's charge borrows. Only that charge is left to do.
bool onlyWaitsOutTheLine() {
    constexpr u8 wai = 0xCB;
    return waiState == WaiState::waiting && lineBudget < cpu::cycleTable[wai] && *cpuContext.hostPc() == wai &&
           !soundInterleaved() && shortcutOn(Shortcut::pollingTurns);
}

} // namespace

void resetCpu() {
    cpuRegisters = {};
    cpuRegisters.s = 0x01FF;
    interruptBank = 0;
    waiState = WaiState::running;
    cpuProgramCounter = interruptVectors.reset | 0x8000;
    cpuSavedStatusFlags = Status::narrow | Status::irqDisable;
    cpuSavedOpcodeTable = opcodeTableOffset(InstructionSet::step, cpuSavedStatusFlags);
    // A slice that a quit broke off may have held its budget back.
    heldBudget = {};
}

void loadRunContext() {
    Main::jumpAnywhere(cpuProgramCounter);
    Main::setMode(cpuSavedStatusFlags);
    Main::selectDirectPageAccessors();
    cpuRegisters.lazyFlags.unpack(cpuSavedStatusFlags);
    lineBudget = cpuSavedCycleCounter;
}

void chooseCodeWindowAtLineEnd() {
    Main::jumpAnywhere(cpuContext.pc);
    if (cartridge.sa1Present && !sa1Held())
        cpu::Sa1Processor::jump(sa1Context.pc);
}

void saveRunContext(InstructionSet lastUsed) {
    cpuProgramCounter = cpuContext.pc;
    cpuSavedStatusFlags = Main::packedStatus();
    cpuSavedOpcodeTable = opcodeTableOffset(lastUsed, cpuSavedStatusFlags);
    cpuSavedCycleCounter = lineBudget;
}

void chargeAndDispatchOpcode() {
    spendSoundCredit();
    if (!chargeOpcode())
        dispatchOpcode();
}

void dispatchOpcode() {
    if (onlyWaitsOutTheLine()) {
        static_cast<void>(chargeOpcode());
        return;
    }
    mainCpuActivity = MainCpuActivity::dispatching | MainCpuActivity::executing;
    do
        runEitherSet();
    while (budgetWasHeldBack());
    mainCpuActivity = 0;
}

// A transfer holds the budget back only when it is over, since the bytes after a write to the sound ports may read
// it: it asks again then.
void changeSetAtNextInstruction() {
    if (mainCpuDispatching() && !dmaRunning() && !heldBudget.held)
        heldBudget = {true, std::exchange(lineBudget, 0)};
}

void spendSoundCredit() {
    if (soundInterleaved() && takeSoundCredit())
        stepSoundCpu();
}

bool chargeOpcode() { return cpu::charge(*cpuContext.hostPc()); }

void stepOpcode() {
    mainCpuActivity |= MainCpuActivity::executing;
    Main::execute(cpuContext.hostPc());
    mainCpuActivity &= ~MainCpuActivity::executing;
}

void enterNmi() {
    inNmiHandler = true;
    Main::enterInterrupt(interruptVectors.activeNmi, interruptVectors.emulation.nmi);
}

void enterIrq() { Main::enterInterrupt(interruptVectors.activeIrq, interruptVectors.emulation.irq); }

u8* runningHostPc() {
    if (sa1Running)
        return sa1Context.hostPc();
    return mainCpuActivity & MainCpuActivity::executing ? cpuContext.hostPc() : nullptr;
}

} // namespace tavro
