/*
 * Tests two guesses that the scheduler makes about a game: that its main loop only waits for the
 * next interrupt, and that it is stuck polling a sound port. Small programs run for whole frames
 * on a timing cartridge, while one test feeds the idle detector code addresses directly. Both
 * guesses rest on evidence gathered over many frames, so the frame counts are part of what is
 * tested.
 */
#include "timing_cartridge.h"

#include "core/cpu/cpu.h"
#include "core/messages.h"
#include "core/reset.h"
#include "core/scheduler/idle_wait.h"
#include "core/scheduler/scheduler.h"
#include "sound/spc/sound_cpu.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tavro::test {
namespace {

TEST(IdleWait, IsFoundAfterTenNmisAndThenEarlierInEveryFrame) {
    TimingMachine machine;
    machine.start(Task::wait, Nmitimen::nmi);
    machine.runFrames(9);
    EXPECT_TRUE(schedulerFlags & SchedulerFlag::mainCpuRuns);
    machine.runFrames(1);
    EXPECT_FALSE(schedulerFlags & SchedulerFlag::mainCpuRuns);
    machine.runFrames(4);
    // The tenth to the fourteenth frame each found the loop idle and moved the threshold up by 10
    // lines, from 222 to 172. The NMI count shows that the handler still ran in every frame.
    EXPECT_EQ(idleWaitDetector.idleThresholdLine, 222 - 5 * 10);
    EXPECT_EQ(logged(Logged::nmiCount), 14);

    writeRegister(0x2140, {1});
    machine.runFrames(1);
    EXPECT_TRUE(schedulerFlags & SchedulerFlag::mainCpuRuns);
}

TEST(IdleWait, IsEndedByAnIrq) {
    TimingMachine machine;
    machine.start(Task::wait, Nmitimen::nmi | Nmitimen::vTimer, 223);
    machine.runFrames(12);
    EXPECT_EQ(idleWaitDetector.idleState, IdleState::idle);
    EXPECT_TRUE(schedulerFlags & SchedulerFlag::mainCpuRuns);
}

TEST(IdleWait, KeepsTheSoundCpuRunning) {
    TimingMachine machine;
    machine.start(Task::wait, Nmitimen::nmi);
    scheduler.soundRunning = true;
    std::ranges::copy(Bytes{0x3A, 0x10, 0x2F, 0xFC}, &soundCpuRam[0x200]); // INCW $10, BRA back
    soundCpuRegisters.soundCpuPc = 0x200;
    machine.runFrames(40);
    ASSERT_EQ(idleWaitDetector.idleThresholdLine, 12);

    store16(&soundCpuRam[0x10], 0);
    machine.runFrames(1);
    // The 211 idle lines have a burst of 30 and one 65816 instruction; the other 51.5 have 81 of those.
    const double mainInstructions = 211 + 51.5 * 81;
    // The sound CPU runs one instruction for two of the main CPU's, besides the bursts: 6330 +
    // 2191 instructions. At two a turn of the loop, that is about 4261 counts.
    EXPECT_NEAR(load16(&soundCpuRam[0x10]), (211 * 30 + mainInstructions / 2) / 2, 30);
}

TEST(IdleWait, IsLearntAgainWhenTheLoopCountsIsTooLongOrIsLeft) {
    struct Case {
        const char* name;
        int loopLength, onLine222, atNextNmi; // places in `code`
        bool foundIdle, stillArmed;
    };
    Bytes code(32, 0xEA);
    code[5] = 0xE8; // INX
    RunningMachine machine;
    for (const Case& c : {Case{"waiting", 10, 10, 0, true, true},
                          {"counting", 10, 5, 0, false, false},
                          {"still at work", 10, 11, 0, false, false},
                          {"interrupted elsewhere", 10, 0, 11, true, false},
                          {"too long", 11, 0, 0, true, false}}) {
        resetMachine();
        for (int nmi = 0; nmi < 10; ++nmi)
            sampleIdleWait(&code[nmi % 2 * c.loopLength]);
        scheduler.currentScanline = 222;
        testIdleWait(&code[c.onLine222]);
        EXPECT_EQ(!(schedulerFlags & SchedulerFlag::mainCpuRuns), c.foundIdle) << c.name;
        sampleIdleWait(&code[c.atNextNmi]);
        EXPECT_EQ(idleWaitDetector.idleNmiSamples == 10, c.stillArmed) << c.name;
    }
}

// The loop stores an unchanging A in port 0, so the sound CPU is busy but tells the main CPU
// nothing new.
void startAnsweringSoundProgram() {
    scheduler.soundRunning = true;
    std::ranges::copy(Bytes{0xC4, 0xF4, 0x2F, 0xFC}, &soundCpuRam[0x200]); // MOV $F4,A, BRA back
    soundCpuRegisters.soundCpuPc = 0x200;
}

TEST(SoundStall, IsRetriedWithTwoOtherTimingsAndThenOnlyReported) {
    TimingMachine machine;
    machine.start(Task::wait, 0);
    const auto runStalled = [&] {
        workRam[0] = static_cast<u8>(Task::pollSoundPort);
        startAnsweringSoundProgram();
        machine.frames = 0;
        return machine.runFrames(35);
    };

    // Each stall ends the run at frame 30 of 35, and the reset after it takes another ratio. A
    // third stall runs to the end and leaves only the message.
    for (const u32 nextRatio : {69, 240}) {
        EXPECT_EQ(runStalled(), LoopExit::stallRestart);
        EXPECT_EQ(machine.frames, 30);
        resetMachine();
        writeRegister(0x420D, {0});
        EXPECT_EQ(soundCpuStepRatio, nextRatio);
    }
    EXPECT_EQ(runStalled(), LoopExit::hotKey);
    EXPECT_EQ(messageLine.messageText(), "SPC700 STALL DETECTED.");

    resetMachine();
    writeRegister(0x420D, {0});
    EXPECT_EQ(soundCpuStepRatio, 125u);
}

TEST(SoundStall, IsNotSuspectedOfAGameThatWritesAPortInEveryFrame) {
    TimingMachine machine;
    machine.start(Task::pollSoundPort, 0);
    startAnsweringSoundProgram();
    for (int frame = 0; frame < 35; ++frame) {
        // The program and the polling are those of the stall; this write alone must keep 35 frames
        // from counting as one.
        writeRegister(0x2141, {1});
        ASSERT_EQ(machine.runFrames(1), LoopExit::hotKey);
    }
}

} // namespace
} // namespace tavro::test
