#include "late_nmi_program.h"
#include "timing_cartridge.h"

#include "chips/sa1/sa1.h"
#include "core/cpu/cpu.h"
#include "core/reset.h"
#include "core/scheduler/scheduler.h"
#include "core/scheduler/single_step.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tavro::test {
namespace {

TEST(SingleStep, TakesTheTimerIrqAndTheNmiOnTheirLinesAndWrapsAfterLine261) {
    TimingMachine machine;
    machine.start(Task::count, Nmitimen::nmi | Nmitimen::vTimer, 100, machine.palCountry);
    stepper.debuggerStepping = true;
    std::vector<int> interruptLines;
    int highestLine = 0;
    while (interruptLines.size() < 4) {
        const u16 x = cpuRegisters.x;
        stepOneInstruction();
        highestLine = std::max<int>(highestLine, scheduler.currentScanline);
        if (std::exchange(stepper.stepNmiTaken, false)) {
            interruptLines.push_back(scheduler.currentScanline);
            EXPECT_EQ(cpuRegisters.x, x);
        }
    }
    EXPECT_EQ(interruptLines, (std::vector{100, 225, 100, 225}));
    EXPECT_EQ(highestLine, 261);
    EXPECT_EQ(logged(Logged::nmiCount), 1); // the step that enters a handler runs none of it

    machine.runFrames(1);
    EXPECT_EQ(logged(Logged::nmiCount), 3);
}

// The timer's IRQ is a level in single steps too: a handler that never reads TIMEUP is entered at every line end.
TEST(SingleStep, EntersATimerIrqHandlerThatLeavesTimeupSetAtEveryLineEnd) {
    RunningMachine machine;
    const Bytes program = {0xA9, 0x64, 0x8D, 0x09, 0x42, // VTIME 100
                           0xA9, 0x20, 0x8D, 0x00, 0x42, // V timer on
                           0x58, 0x80, 0xFE,             // CLI, wait
                           0xE6, 0x00, 0x40};            // the handler: INC $00, RTI
    std::ranges::copy(program, romBuffer.begin());
    interruptVectors.emulation.irq = 0x800D;
    cpuProgramCounter = 0x8000;
    stepper.debuggerStepping = true;
    std::vector<int> irqLines;
    for (int step = 0; step < 30'000 && irqLines.size() < 5; ++step) {
        stepOneInstruction();
        if (std::exchange(stepper.stepNmiTaken, false))
            irqLines.push_back(scheduler.currentScanline);
    }
    EXPECT_EQ(irqLines, (std::vector{100, 101, 102, 103, 104}));
}

// The step after the one that enables the NMI in vertical blank is the NMI's entry; enabled again, with RDNMI still
// unread, it comes again.
TEST(SingleStep, TakesAnNmiEnabledLateInVerticalBlankAtTheNextStep) {
    RunningMachine machine;
    loadLateNmiProgram();
    stepper.debuggerStepping = true;
    const auto code = [] { return &romBuffer[cpuProgramCounter & 0x7FFF]; }; // the program runs in bank 0
    constexpr u8 stp = 0xDB, staAbsolute = 0x8D;
    int nmis = 0;
    for (int step = 0; step < 100'000 && *code() != stp; ++step) {
        const bool enablesNmi = code()[0] == staAbsolute && load16(code() + 1) == 0x4200;
        stepOneInstruction();
        if (enablesNmi) {
            stepOneInstruction();
            EXPECT_TRUE(std::exchange(stepper.stepNmiTaken, false));
            ++nmis;
        }
    }
    EXPECT_EQ(nmis, 2);
    EXPECT_EQ(std::pair(workRam[1], workRam[2]), (std::pair<u8, u8>(1, 2)));
}

TEST(SingleStep, TakesOneNmiInEachFrameWhereverThePictureEnds) {
    TimingMachine machine;
    for (const Task task : {Task::dodgeVblank, Task::widenInVblank}) {
        machine.start(task, Nmitimen::nmi);
        stepper.debuggerStepping = true;
        std::vector<int> nmiLines;
        for (int wraps = 0; wraps < 3;) {
            const u16 line = scheduler.currentScanline;
            stepOneInstruction();
            wraps += scheduler.currentScanline < line;
            if (std::exchange(stepper.stepNmiTaken, false))
                nmiLines.push_back(scheduler.currentScanline);
        }
        // Cut short on line 230, the picture has ended below the beam; widened there, it had ended on line 224.
        const int vblankLine = task == Task::dodgeVblank ? 231 : 225;
        EXPECT_EQ(nmiLines, std::vector(3, vblankLine)) << static_cast<int>(task);
    }
}

// A reset in vertical blank starts a frame whose vertical blank is still to come.
TEST(SingleStep, FindsVerticalBlankInTheFrameAfterAReset) {
    TimingMachine machine;
    machine.start(Task::wait, Nmitimen::nmi);
    machine.runFrames(1);
    stepper.debuggerStepping = true;
    stepOneInstruction();
    ASSERT_TRUE(std::exchange(stepper.stepNmiTaken, false));
    resetMachine();
    writeRegister(0x4200, {Nmitimen::nmi});
    bool wrapped = false;
    for (int step = 0; step < 100'000 && !stepper.stepNmiTaken; ++step) {
        const u16 line = scheduler.currentScanline;
        stepOneInstruction();
        wrapped |= scheduler.currentScanline < line;
    }
    EXPECT_TRUE(std::exchange(stepper.stepNmiTaken, false));
    EXPECT_EQ(scheduler.currentScanline, 225);
    EXPECT_FALSE(wrapped) << "the first frame had none";
}

TEST(SingleStep, EndsAWaiOnTheTimersLineAndUnmasksOneThatNoNmiWillEnd) {
    RunningMachine machine;
    std::ranges::copy(Bytes{0xCB, 0xCB}, romBuffer.begin()); // two WAIs, with the I flag set
    cpuProgramCounter = 0x8000;
    writeRegister(0x4200, {Nmitimen::vTimer});
    writeRegisterPair(0x4209, 30);
    const auto stepUntil = [](auto done) {
        for (int step = 0; step < 20'000 && !done(); ++step)
            stepOneInstruction();
        return scheduler.currentScanline;
    };
    EXPECT_EQ(stepUntil([] { return cpuProgramCounter != 0x8000; }), 30);
    EXPECT_EQ(stepUntil([] { return !(cpuSavedStatusFlags & Status::irqDisable); }), 225);
    EXPECT_FALSE(stepper.stepNmiTaken);
}

TEST(SingleStep, GivesARunningSa1SeventeenTurnsInALine) {
    Bytes image = idleImage(0x8000, 0x35);
    std::ranges::copy(Bytes{0xE8, 0x80, 0xFD}, image.begin()); // INX, BRA back
    RunningMachine machine(image);
    writeRegisterPair(0x2203, 0x8000);
    writeRegister(0x2200, {0x20, 0x00});
    int lastTurn = 0;
    for (int step = 0; step < 1000 && scheduler.currentScanline == 0; ++step) {
        lastTurn = sa1SliceCounter + 1;
        stepOneInstruction();
    }
    EXPECT_EQ(scheduler.currentScanline, 1);
    EXPECT_EQ(lastTurn, 17);
    EXPECT_EQ(cpuSavedCycleCounter, 5);
}

} // namespace
} // namespace tavro::test
