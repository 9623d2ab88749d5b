/*
 * Gives the CPU, bus and SA-1 entry points bodies that emulate nothing: reads yield 0, writes are
 * dropped, and dispatching runs no opcode and leaves the line budget as it was.
 */
#include "chips/sa1/sa1.h"
#include "core/bus/bus.h"
#include "core/bus/memory_map.h"
#include "core/cartridge.h"
#include "core/cpu/cpu.h"

namespace tavro {
u8 readByteSystemBank(u8, u16) { return 0; }
u16 readWordSystemBank(u8, u16) { return 0; }
void writeByteSystemBank(u8, u16, u8) {}
void writeWordSystemBank(u8, u16, u16) {}
u8 readByteRomBank(u8, u16) { return 0; }
void buildMemoryMap() {}
RomLayout buildBankBasePointers() { return {}; }
void resetCpu() {}
void loadRunContext() {}
void saveRunContext(InstructionSet) {}
void chargeAndDispatchOpcode() {}
void dispatchOpcode() {}
void spendSoundCredit() {}
bool chargeOpcode() { return true; }
void stepOpcode() {}
void enterNmi() {}
void enterIrq() {}
// Gives the start of the ROM buffer whatever the PC is, so the result does not follow cpuContext
// as hostPc() does.
u8* runningHostPc() { return romBufferPointer; }
void resetSa1() {}
void installSa1ReadHandlers() {}
void installSa1WriteHandlers() {}
bool sa1Held() { return true; }
void runSa1Slice() {}
void detectSa1WaitLoops() {}
bool handOffSa1Interrupts() { return false; }
bool handOffSa1DmaInterrupt() { return false; }
void writeSa1State(ByteSpan) {}
void readSa1State(ByteView) {}
} // namespace tavro
