// The SA-1's turns. Both processors draw on one budget, so what one overspends the other goes without.
#include "chips/sa1/sa1_cpu.h"
#include "chips/sa1/wait_loops.h"

namespace tavro {
namespace {

using cpu::Sa1Processor;

constexpr u8 sa1Units = 25;
constexpr u8 mainCpuUnits = 11;
constexpr u8 extraSa1UnitsInRange = 100;
constexpr u8 mainCpuUnitsInRange = 18;
constexpr u32 timerTicksPerSlice = 23;

// What a slice adds to `sa1SliceCounter`.
constexpr u8 normalSlice = 1;
constexpr u8 skippedSlice = 2;
constexpr u8 rangeSlice = 4;

// The frame is the native one in either mode.
void enterSa1Interrupt(bool& flag, u16 vector) {
    sa1.latchedMessageToSa1 = sa1.messageToSa1;
    flag = true;
    Sa1Processor::enterHandler(false, 0, vector);
}

void enterSa1Irq() { enterSa1Interrupt(sa1.sa1IrqFlag, sa1.irqVector); }
void enterSa1Nmi() { enterSa1Interrupt(sa1.sa1NmiFlag, sa1.nmiVector); }

// One a slice, whatever the SA-1's I flag says.
void serviceSa1Interrupts() {
    if (takeSa1Request(Sa1Request::sa1Irq))
        enterSa1Irq();
    else if (takeSa1Request(Sa1Request::sa1Nmi))
        enterSa1Nmi();
}

// The first instruction paid at the end of the last slice.
void runUntilBudgetBorrows() {
    const u8* code = sa1Context.hostPc();
    do {
        Sa1Processor::execute(code);
        code = sa1Context.hostPc();
    } while (!cpu::charge(*code));
}

bool handOff(u8 enableBit, u8 request, u8 flag) {
    if (irqDisabled() || !(sa1.snesInterruptEnable & enableBit) || !takeSa1Request(request))
        return false;
    sa1.latchedMessageToSnes = sa1.messageToSnes;
    sa1.snesInterruptFlags |= flag;
    return true;
}

} // namespace

bool sa1Held() { return sa1.control & (Sa1Control::reset | Sa1Control::wait); }

void runSa1Slice() {
    const bool interruptPending = sa1.pendingInterrupts & (Sa1Request::sa1Irq | Sa1Request::sa1Nmi);
    if (const u8 units = interruptPending ? 0 : unitsForWaitingSa1()) {
        lineBudget += units;
        sa1SliceCounter += skippedSlice;
        return;
    }

    sa1Running = true;
    lineBudget += sa1Units;
    if (interruptPending)
        serviceSa1Interrupts();
    if (sa1Waits.sa1PcRangeRun)
        lineBudget += extraSa1UnitsInRange;
    runUntilBudgetBorrows();
    sa1Running = false;
    sa1.linearTimer += timerTicksPerSlice;

    if (sa1Waits.sa1PcRangeRun) {
        lineBudget = mainCpuUnitsInRange;
        sa1SliceCounter += rangeSlice;
        sa1Waits.sa1PcRangeRun = sa1Waits.mainLoop.contains(cpuContext.hostPc());
    } else {
        lineBudget += mainCpuUnits;
        sa1SliceCounter += normalSlice;
    }
}

bool handOffSa1Interrupts() {
    return handOff(SnesControl::irq, Sa1Request::snesIrq, HandedOver::irq) || handOffSa1DmaInterrupt();
}

bool handOffSa1DmaInterrupt() { return handOff(SnesControl::dmaIrq, Sa1Request::snesDmaIrq, HandedOver::dmaIrq); }

} // namespace tavro
