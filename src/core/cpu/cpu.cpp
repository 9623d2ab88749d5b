#include "core/cpu/cpu.h"

#include "chips/sa1/sa1_state.h"
#include "core/cartridge.h"
#include "core/cpu/main_cpu.h"
#include "core/io/io_state.h"
#include "sound/spc/port_wait.h"

namespace tavro {
namespace {

using Main = cpu::Processor<cpu::MainCpu>;

// Cheats and the debugger use the bus too, between instructions.
bool mainCpuExecuting = false;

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

// Each of the two loops starts with an instruction that has paid. It returns false when the slice is over, and
// true when the next instruction, which has paid too, belongs to the other set. They read each opcode once: taking
// its cost writes a byte that the compiler cannot tell from the code.

bool runThreaded() {
    const u8* code = cpuContext.hostPc();
    u8 opcode = *code;
    do {
        Main::execute(opcode, code);
        code = cpuContext.hostPc();
        opcode = *code;
        if (cpu::charge(opcode))
            return false;
    } while (!soundInterleaved());
    return true;
}

bool runSoundInterleaved() {
    const u8* code = cpuContext.hostPc();
    u8 opcode = *code;
    do {
        Main::execute(opcode, code);
        if (takeSoundCredit()) {
            stepSoundCpuUnlessWaiting();
            if (!soundInterleaved()) [[unlikely]]
                return !chargeOpcode();
        }
        code = cpuContext.hostPc();
        opcode = *code;
    } while (!cpu::charge(opcode));
    return false;
}

} // namespace

void resetCpu() {
    cpuRegisters = {};
    cpuRegisters.s = 0x01FF;
    setEmulationMode(true);
    interruptBank = 0;
    waiState = WaiState::running;
    cpuProgramCounter = interruptVectors.reset | 0x8000;
    cpuSavedStatusFlags = Status::narrow | Status::irqDisable;
    cpuSavedOpcodeTable = opcodeTableOffset(InstructionSet::step, cpuSavedStatusFlags);
}

void loadRunContext() {
    Main::jumpAnywhere(cpuProgramCounter);
    Main::setMode(cpuSavedStatusFlags);
    Main::selectDirectPageAccessors();
    cpuRegisters.lazyFlags.unpack(cpuSavedStatusFlags);
    lineBudget = cpuSavedCycleCounter;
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
    mainCpuExecuting = mainCpuDispatching = true;
    while (soundInterleaved() ? runSoundInterleaved() : runThreaded()) {
    }
    mainCpuExecuting = mainCpuDispatching = false;
}

void spendSoundCredit() {
    if (soundInterleaved() && takeSoundCredit())
        stepSoundCpu();
}

bool chargeOpcode() { return cpu::charge(*cpuContext.hostPc()); }

void stepOpcode() {
    mainCpuExecuting = true;
    Main::execute(cpuContext.hostPc());
    mainCpuExecuting = false;
}

void enterNmi() {
    inNmiHandler = true;
    Main::enterInterrupt(interruptVectors.activeNmi, interruptVectors.emulation.nmi);
}

void enterIrq() {
    io.timeUpFlag = timeUpFlagSet;
    Main::enterInterrupt(interruptVectors.activeIrq, interruptVectors.emulation.irq);
}

u8* runningHostPc() {
    if (sa1Running)
        return sa1Context.hostPc();
    return mainCpuExecuting ? cpuContext.hostPc() : nullptr;
}

} // namespace tavro
