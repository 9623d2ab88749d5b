/*
 * Resets the SA-1 and converts what it remembers to and from the register block of a save state.
 * One list of offsets serves both directions: it reaches the live fields directly, and passes
 * through `StoredForms` those that the file holds differently. Saving fills that struct before the
 * list runs. Loading converts it afterwards, then rebuilds what follows from the fields: code
 * windows, processor mode, ROM banks and interrupt vectors. Both directions and a reset share the
 * helpers that start the processor and clear the scheduling.
 */
#include "chips/sa1/sa1_state.h"

#include "base/fields.h"
#include "chips/sa1/registers.h"
#include "chips/sa1/sa1_cpu.h"
#include "chips/sa1/wait_loops.h"
#include "core/bus/memory_map.h"
#include "core/cpu/sound_interleave.h"
#include "core/scheduler/idle_wait.h"
#include "core/session.h"

#include <algorithm>

namespace tavro {
namespace {

using cpu::Sa1Cpu;
using cpu::Sa1Processor;

// The numbers 0 to 2 go into the file as they stand, so the order is part of the format.
enum class ProgramBankKind : u8 { other, iRamAt0000, iRamAt3000 };

// The values that a file holds in another form than we do. Bases count from the start of the ROM buffer.
struct StoredForms {
    ProgramBankKind programBankKind = ProgramBankKind::other;
    i32 programBankBase = 0;
    u32 sa1BwRamWindow = 0;
    u32 snesBwRamWindow = 0;
    // The 40-bit result is split: 0x12'3456'789A gives 0x3456789A here and 0x12 in the top byte.
    u32 mathResultLow = 0;
    u8 mathResultTop = 0;
    u8 status = 0;
};

// Adding a bank address to a base gives the place in the buffer, so with this one $6000 falls on
// the first byte of chip RAM.
constexpr u32 firstWindowBase = chipRamPointer - romBufferPointer - 0x6000;

// The offsets are the file's layout and must not move. When reading, each call overwrites its
// field at once, so a field listed twice keeps the later copy.
void listFields(const auto& field, StoredForms& stored) {
    field(0x004, sa1.control);
    field(0x00C, sa1.resetVector);
    field(0x010, sa1.nmiVector);
    field(0x014, sa1.irqVector);
    field(0x01C, stored.snesBwRamWindow); // the live window: a state is taken between slices
    field(0x024, sa1.sa1InterruptEnable);
    field(0x028, sa1.messageToSa1);
    field(0x029, sa1.messageToSnes);
    field(0x02A, sa1.latchedMessageToSa1);
    field(0x02B, sa1.latchedMessageToSnes);
    field(0x02C, sa1.snesInterruptFlags);
    field(0x02D, sa1.sa1IrqFlag);
    field(0x02E, sa1.sa1NmiFlag);
    field(0x030, sa1.snesInterruptEnable);
    field(0x034, sa1.pendingInterrupts);
    field(0x038, sa1.mathControl);
    field(0x039, sa1.mathInputsChanged);
    field(0x03C, sa1.multiplicand);
    field(0x040, sa1.multiplier);
    field(0x044, stored.mathResultLow);
    field(0x048, stored.mathResultTop);
    field(0x04C, stored.programBankKind);
    field(0x050, sa1.snesNmiVector);
    field(0x054, sa1.snesIrqVector);
    field(0x058, sa1.dmaLength);
    field(0x05C, sa1.dmaControl);
    field(0x060, sa1.charConversionControl);
    field(0x064, sa1.dmaSource);
    field(0x068, sa1.dmaDestination);
    field(0x070, sa1.romBankReapply);
    field(0x074, sa1.romBankValues);
    field(0x250, sa1CpuRegisters.a);
    field(0x254, sa1CpuRegisters.x);
    field(0x258, sa1CpuRegisters.y);
    field(0x25C, sa1CpuRegisters.d);
    field(0x260, sa1CpuRegisters.db);
    field(0x264, sa1CpuRegisters.pb);
    field(0x268, sa1CpuRegisters.s);
    field(0x26C, stored.status);
    field(0x270, sa1CpuRegisters.emulation);
    field(0x274, stored.programBankBase);
    field(0x278, stored.sa1BwRamWindow);
    field(0x27C, sa1Context.pc);
    field(0x280, sa1.mathOverflow);
    field(0x281, sa1.bitmapFormat);
    field(0x284, sa1.varLengthAddress); // once for each of the two ports
    field(0x288, sa1.varLengthAddress);
    field(0x290, sa1.linearTimer);
    field(0x294, sa1.timerControl);
    field(0x298, sa1.hCountCompare);
    field(0x29A, sa1.vCountCompare);
    field(0x29D, sa1.snesControl);
    field(0x2AC, stored.snesBwRamWindow);
    // 0x2B4 is 692, which leaves 2049 of the block's 2741 bytes: 2 KB of I-RAM and the spare one.
    field(0x2B4, iRamWithSpareByte);
}

// Any number from a file ends up at the start of a block inside BW-RAM: 0x4123 above the first
// base becomes 0x4000.
u32 windowFromFile(u32 base) { return (base - firstWindowBase) % bwRam.size() / bwRamBlockSize * bwRamBlockSize; }

// An unknown kind counts as `other`, and its base is clamped: -0x9000 becomes -0x8000, the reset
// window's.
u8* codeBaseFromFile(const StoredForms& stored) {
    // The lowest and the highest base that a bank can have.
    constexpr i32 lowest = Sa1Cpu::resetWindow - romBufferPointer;
    constexpr i32 highest = &workRam[bankSize] - romBufferPointer;
    switch (stored.programBankKind) {
    case ProgramBankKind::iRamAt0000: return Sa1Cpu::lowRam;
    case ProgramBankKind::iRamAt3000: return Sa1Cpu::iRamWindow;
    default: return romBufferPointer + std::clamp(stored.programBankBase, lowest, highest);
    }
}

// The registers must be in place before this, since the mode is derived from `r.emulation`. In
// emulation mode the narrow bits are forced on, even if the status lacks them.
void startProcessorWith(u8 status) {
    CpuRegisterBlock& r = sa1CpuRegisters;
    r.setEmulationMode(r.emulation);
    r.lazyFlags.unpack(status);
    Sa1Processor::setMode(r.emulation ? status | Status::narrow : status);
    Sa1Processor::selectDirectPageAccessors();
}

// No state holds these, so a run that goes on from a save starts from the same values as one that loads it. Whether
// the main processor is taken for idle counts too: the budget is shared, so it changes how far the SA-1 gets.
void forgetScheduling() {
    sa1SliceCounter = 0;
    sa1Waits = {};
    idleWaitDetector = {};
    schedulerFlags |= SchedulerFlag::mainCpuRuns;
}

} // namespace

// Each derived mapping is redone after its inputs are set; with `snesControl` at 0 the main
// processor gets the header's native vectors back. The reset bit then holds the SA-1 until a write
// to CCNT clears it.
void resetSa1() {
    sa1.control = Sa1Control::reset;
    sa1.snesControl = sa1.snesInterruptEnable = sa1.snesInterruptFlags = sa1.pendingInterrupts = 0;
    sa1.messageToSa1 = sa1.messageToSnes = sa1.latchedMessageToSa1 = sa1.latchedMessageToSnes = 0;
    sa1.sa1IrqFlag = sa1.sa1NmiFlag = false;
    sa1.snesBwRamWindow = sa1.sa1BwRamWindow = 0;
    chooseCodeWindows();
    sa1.mathOverflow = 0;
    sa1.romBankValues = defaultRomBanks;
    reapplySa1RomBankMaps();
    applySa1VectorChoice();

    sa1Running = false;
    sa1CpuRegisters = {};
    sa1CpuRegisters.s = 0x01FF;
    sa1Context.currentBankBase = Sa1Cpu::resetWindow;
    startProcessorWith(0);
    forgetScheduling();
}

// A reset leaves the vectors, DMA registers, timers, `pc` and I-RAM alone, so they are cleared
// here. The mappings still reflect the old values until that reset.
void forgetSa1State() {
    sa1 = {};
    sa1Context.pc = 0;
    std::ranges::fill(iRamWithSpareByte, 0);
}

void writeSa1State(ByteSpan block) {
    StoredForms stored{
        .sa1BwRamWindow = firstWindowBase + sa1.sa1BwRamWindow,
        .snesBwRamWindow = firstWindowBase + sa1.snesBwRamWindow,
        .mathResultLow = static_cast<u32>(sa1.mathResult),
        .mathResultTop = static_cast<u8>(sa1.mathResult >> 32),
        .status = Sa1Processor::packedStatus(),
    };
    // For the two I-RAM bases the kind alone is enough: the stored offset stays 0 and loading
    // ignores it.
    if (sa1Context.currentBankBase == Sa1Cpu::lowRam)
        stored.programBankKind = ProgramBankKind::iRamAt0000;
    else if (sa1Context.currentBankBase == Sa1Cpu::iRamWindow)
        stored.programBankKind = ProgramBankKind::iRamAt3000;
    else
        stored.programBankBase = sa1Context.currentBankBase - romBufferPointer;

    // The list leaves gaps between fields, which would otherwise keep whatever the caller's buffer
    // held.
    std::ranges::fill(block.first(sa1StateSize), 0);
    listFields(FieldWriter(block), stored);
    // A playback, or the peer, saves nothing at this point.
    if (!session.mustBeRepeatable())
        forgetScheduling();
}

void readSa1State(ByteView block) {
    StoredForms stored;
    listFields(FieldReader(block), stored);
    sa1.sa1BwRamWindow = windowFromFile(stored.sa1BwRamWindow);
    sa1.snesBwRamWindow = windowFromFile(stored.snesBwRamWindow);
    chooseCodeWindows();
    sa1.mathResult = u64{stored.mathResultTop} << 32 | stored.mathResultLow;
    sa1Context.currentBankBase = codeBaseFromFile(stored);
    startProcessorWith(stored.status);

    // The bank pointers themselves are not in the block; they are worked out from the
    // `romBankValues` just read.
    if (sa1.romBankReapply == 1)
        reapplySa1RomBankMaps();
    applySa1VectorChoice();
    forgetScheduling();
}

} // namespace tavro
