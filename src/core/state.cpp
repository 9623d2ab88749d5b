// The processor's and the scheduler's blocks. The register block is in io/io_state_file.cpp.
#include "core/state.h"

#include "base/fields.h"
#include "chips/dsp1/dsp1.h"
#include "chips/sdd1/sdd1.h"
#include "chips/superfx/superfx.h"
#include "core/cartridge.h"
#include "core/cpu/cpu.h"
#include "core/io/console_registers.h"
#include "core/io/display_registers.h"
#include "core/joypads.h"
#include "core/scheduler/idle_wait.h"
#include "core/scheduler/scheduler.h"
#include "core/scheduler/sound_stall.h"
#include "sound/spc/dsp_registers.h"
#include "sound/spc/sound_io.h"
#include "video/tile_cache.h"

namespace tavro {
namespace {

// The fields that cannot take just any value.
namespace Offset {
// Each is named because the checks below read the raw block at the very place where the field
// lists put the value; the two must move together.
constexpr std::size_t scanline = 1;
constexpr std::size_t waiState = 5;
constexpr std::size_t cyclesPerLine = 6;
constexpr std::size_t soundRunning = 8;
constexpr std::size_t stackWrapMask = 9;
constexpr std::size_t stackWrapBase = 11;
constexpr std::size_t opcodeTable = 31;
constexpr std::size_t stepRatio = 4;
} // namespace Offset

// Writing and reading share this one list of offsets and variables, so the two layouts cannot
// drift apart. An offset changed here makes states that are already saved load wrongly.
void listCpuFields(auto field) {
    field(0, cpuSavedCycleCounter);
    field(Offset::scanline, scheduler.currentScanline);
    field(Offset::waiState, waiState);
    field(Offset::cyclesPerLine, scheduler.cyclesPerLine);
    field(7, scheduler.hblankCycles);
    field(Offset::soundRunning, scheduler.soundRunning);
    field(Offset::stackWrapMask, cpuRegisters.stackWrapMask);
    field(Offset::stackWrapBase, cpuRegisters.stackWrapBase);
    field(13, cpuRegisters.a);
    field(15, cpuRegisters.db);
    field(16, cpuRegisters.pb);
    field(17, cpuRegisters.s);
    field(19, cpuRegisters.d);
    field(21, cpuRegisters.x);
    field(23, cpuRegisters.y);
    field(25, cpuSavedStatusFlags);
    field(26, cpuRegisters.emulation);
    field(27, cpuProgramCounter);
    field(29, interruptBank);
    field(Offset::opcodeTable, cpuSavedOpcodeTable);
    field(35, inNmiHandler);
}

void listInterleaveFields(auto field) {
    field(0, soundCpuStepCounter);
    field(Offset::stepRatio, soundCpuStepRatio);
}

// Games set the DSP-1 up anew in every frame, or no state of theirs would load: this costs them one wrong frame at
// most. Chip RAM is left alone, the C4's and what lies beyond a state's share of the others', since what a game keeps
// there would be lost for good.
void forgetUnsavedChipState() {
    forgetUnsavedSuperFxState();
    forgetDsp1State();
    if (cartridge.sdd1Present)
        disarmSdd1();
}

} // namespace

void writeCpuState(ByteSpan block) { listCpuFields(FieldWriter(block)); }
void readCpuState(ByteView block) { listCpuFields(FieldReader(block)); }
// Looks into the raw block, so it can be asked before anything is loaded; any value but 0 counts
// as yes.
bool cpuStateHasSound(ByteView block) { return block[Offset::soundRunning] != 0; }

// Checks the raw block and leaves the machine untouched, so that a bad state can be refused before
// readCpuState overwrites the registers.
bool isValidCpuState(ByteView block) {
    constexpr u32 tableBytes = 1024, tableCount = 32;
    const u32 table = load32(&block[Offset::opcodeTable]);
    const u16 mask = load16(&block[Offset::stackWrapMask]);
    const u16 base = load16(&block[Offset::stackWrapBase]);
    // Only two stack windows pass: the whole 64 KB bank (mask 0xFFFF, base 0) and page one
    // (0x01FF, 0x0100). The opcode table is a byte offset that must hit the start of one of 32
    // tables: 0x7C00 is table 31 and passes, while 0x8000 would be table 32 and 0x0401 lies inside
    // a table, so both fail.
    return load16(&block[Offset::scanline]) <= palTotalLines && block[Offset::cyclesPerLine] != 0 &&
           block[Offset::waiState] <= static_cast<u8>(WaiState::interrupted) &&
           ((mask == 0xFFFF && base == 0) || (mask == 0x01FF && base == 0x0100)) && table % tableBytes == 0 &&
           table / tableBytes < tableCount;
}

void writeInterleaveState(ByteSpan block) { listInterleaveFields(FieldWriter(block)); }
void readInterleaveState(ByteView block) { listInterleaveFields(FieldReader(block)); }

bool isValidInterleaveState(ByteView block) {
    const u32 ratio = load32(&block[Offset::stepRatio]);
    return ratio >= soundCreditPerInstruction && ratio <= 0xFF;
}

void assumeInterleaveState() {
    soundCpuStepCounter = 0;
    soundCpuStepRatio = scheduler.soundCpuRatioSlowRom;
}

void restoreStateDerivedRegisters() {
    for (unsigned bg = 0; bg < backgroundCount; ++bg) {
        // The neighbours are kept as distances from quadrant 0: bases of 0x1000, 0x1800 and 0x2000
        // give 0x0800 to the right and 0x1000 downwards.
        io.bgMapRightOffset[bg] = io.bgMapQuadrantBase[1][bg] - io.bgMapQuadrantBase[0][bg];
        io.bgMapLowerOffset[bg] = io.bgMapQuadrantBase[2][bg] - io.bgMapQuadrantBase[0][bg];
    }
    unpackBgTileSizes();
    installVramDataHandlers();
    installOamDataHandler();
    // From here to the tiles, whatever was worked out before the load is marked stale, so that old
    // products and tiles do not show up in the restored picture.
    io.lastObsel = IoState::noObsel;
    io.mode7ProductDirty = true;
    markAllTilesDirty();

    if (cartridge.sdd1Present)
        reapplySdd1BankMaps();
    scheduler.midLineIrq = {};
    scheduler.vblankReached = scheduler.currentScanline > io.lastVisibleLine;
    selectSoundInterleave();
}

void forgetUnsavedState() {
    idleWaitDetector = {};
    soundCpuIdleReadCount = 0;
    io.oamAddressWritten = false;
    // The fixed value here is a whole line's cycles, not 0.
    scheduler.vblankSavedCycles = scheduler.cyclesPerLine;
    scheduler.hdmaSkipCountdown = 0;
    scheduler.hdmaStepAhead = false;
    controllerPorts.joypadShiftRegisters = {};
    controllerPorts.autoReadWhileStrobed = false;
    scheduler.lateNmi = {};
    // Only the strobe bit is cleared; the rest of the latch stays as it is.
    controllerPorts.wrioLatch &= ~WrioLatch::strobeLine;
    controllerPorts.wrioWritten = 0xFF; // nor the byte that the game last wrote to WRIO: as after a reset
    scheduler.splitsInLine = 0;
    inferSoundTiming();
    for (unsigned voice = 0; voice < voiceCount; ++voice)
        voiceRegister(voice, VoiceRegister::envx) = 0;
    forgetUnsavedChipState();
}

} // namespace tavro
