/*
 * Puts the emulated machine into a defined state, in layers that callers combine. The lower
 * functions fill memories or clear what outlives a cartridge, while `powerOnReset` runs chips,
 * sound, timing, CPU, registers and memories in that order. Several choices depend on the title in
 * the ROM buffer, so the image must be in place before a reset. `resetMachine` wraps the same
 * reset for a machine that has already run.
 */
#include "core/reset.h"

#include "chips/c4/c4.h"
#include "chips/dsp1/dsp1.h"
#include "chips/sa1/sa1.h"
#include "chips/sdd1/sdd1.h"
#include "chips/superfx/superfx.h"
#include "core/cartridge.h"
#include "core/cpu/cpu.h"
#include "core/frame_chores.h"
#include "core/game_quirks.h"
#include "core/io/console_registers.h"
#include "core/io/io_state.h"
#include "core/joypads.h"
#include "core/scheduler/idle_wait.h"
#include "core/scheduler/scheduler.h"
#include "core/scheduler/sound_stall.h"
#include "core/session.h"
#include "sound/sound.h"
#include "sound/spc/port_wait.h"
#include "sound/spc/sound_io.h"
#include "video/video.h"

#include <algorithm>
#include <string_view>

namespace tavro {
namespace {

// At the LoROM header's place, whatever the cartridge's layout.
bool titleStartsWith(std::string_view prefix) {
    return std::ranges::equal(prefix, romBuffer.subspan(loRomHeader, prefix.size()));
}

void resetChips() {
    if (cartridge.sa1Present)
        resetSa1();
    if (cartridge.c4Present)
        initC4Interface();
    if (cartridge.superFxPresent)
        stopSuperFx();
    // The bank values return to their defaults before the maps are applied again, so the maps
    // follow the defaults and not the last run's banks.
    io.sdd1BankValues = IoStateBlock{}.sdd1BankValues;
    if (cartridge.sdd1Present)
        reapplySdd1BankMaps();
}

void resetTiming() {
    constexpr u32 stepRatioUntilMemsel = 110;
    resetStallDetector();
    soundCpuStepCounter = soundCpuStepRatio = stepRatioUntilMemsel;
    scheduler.cyclesPerLineTable = scheduler.scaledBudgets;
    quirks.skipFrameWrapIrqTest = quirks.hdmaStartAtFrameOnly = false;
    quirks.hdmaSkipLines = titleStartsWith("Y") ? 2 : 0;
    // This comes after the defaults above, so that a setting made for one game is not overwritten
    // by them.
    frameChores->applyPerGameSettings();

    scheduler.currentScanline = 0;
    scheduler.vblankReached = false;
    // The line length is read from the table chosen above, so this must stay below that
    // assignment. Both counters start with one full slow line.
    scheduler.cyclesPerLine = cpuSavedCycleCounter = scheduler.cyclesPerLineTable.slowLine;
    scheduler.hblankCycles = scheduler.cyclesPerLineTable.slowHblank;
    scheduler.midLineIrq = {};
    scheduler.lateNmi = {};
    idleWaitDetector = {};
}

// The other registers keep their values: every game sets them itself.
void resetRegisters() {
    io.nmiTimerEnable = 0;
    io.nmiFlag = nmiFlagClear;
    io.nmiLineFlag = false;
    io.vTimerLine = 0;
    io.timeUpFlag = 0;
    io.transferTime = {};
    io.spriteOverflow = {};
    installOamDataHandler();
    io.screenBrightness = 0;
    io.forcedBlank = false;
    io.lastVisibleLine = normalLastLine;
    io.fixedColour = {};
    io.mode7Product[0] = io.mode7Product[1] = 0;
    io.lastObsel = IoState::noObsel;
    controllerPorts.wrioWritten = 0xFF;
}

// Fills the first 4 MB with whole copies of the image.
void mirrorRomImage() {
    constexpr std::size_t blockSize = 32 * kilobyte;
    const std::size_t imageSize = cartridge.romBlockCount * blockSize;
    // A 1 MB image has 32 blocks and is copied to 1, 2 and 3 MB. A 3 MB image gets no copy, as a
    // second one would end at 6 MB. The test for zero is needed because an empty image would never
    // advance `copy`.
    for (std::size_t copy = imageSize; imageSize != 0 && copy + imageSize <= 4 * megabyte; copy += imageSize)
        std::copy_n(romBuffer.begin(), imageSize, romBuffer.begin() + copy);
}

void resetMemories() {
    std::ranges::fill(workRam, titleStartsWith("MARI") ? 0x00 : 0xFF);
    if (titleStartsWith("BS")) {
        mirrorRomImage();
        // These last eight bytes must be written after the fill of the whole work RAM, which would
        // otherwise erase them.
        std::ranges::fill(workRam.last<8>(), 0x01);
    }
    vram.fill(0);
    resetVideo();
}

} // namespace

void clearEmulationMemory() {
    clearRomBuffer();
    fillSramAndSoundCpuRam();
}

void fillSramAndSoundCpuRam() {
    std::ranges::fill(sram, 0xFF);
    restartSoundCpu();
}

void restoreInitialIoState() {
    io = {};
    // The DMA registers live in the arena and not in `io`, so clearing `io` does not reach them.
    std::ranges::fill(dmaRegisters, 0);
    installVramDataHandlers();
    installOamDataHandler();
}

void forgetLastGame() {
    inNmiHandler = false;
    scheduler.splitsInLine = scheduler.hdmaSkipCountdown = 0;
    scheduler.hdmaStepAhead = false;
    joypadWords = controllerPorts.joypadShiftRegisters = {};
    controllerPorts.wrioLatch = controllerPorts.autoJoypadBusy = 0;
    controllerPorts.autoReadWhileStrobed = false;

    soundCpuRegisters = {};
    forgetSoundCpuPortWait();
    timerExtraStepCount = 0;

    // These two chips otherwise keep their state from one cartridge to the next.
    if (session.linked()) {
        forgetSa1State();
        forgetDsp1State();
    }
}

void powerOnReset() {
    resetChips();
    powerOnSound();
    resetTiming();
    resetCpu();
    resetRegisters();
    resetMemories();
}

void resetMachine() {
    // `powerOnReset` does not touch the sound CPU's registers, so the restart has to be asked for
    // separately.
    restartSoundCpu();
    powerOnReset();
    selectSoundInterleave();
}

} // namespace tavro
