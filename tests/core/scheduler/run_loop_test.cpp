#include "timing_cartridge.h"

#include "chips/sa1/sa1.h"
#include "core/cpu/cpu.h"
#include "core/game_quirks.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/reset.h"
#include "core/scheduler/idle_wait.h"
#include "core/scheduler/scheduler.h"
#include "core/scheduler/single_step.h"
#include "core/session.h"
#include "settings/gui_settings.h"
#include "sound/mixer/voices.h"
#include "sound/spc/sound_cpu.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tavro::test {
namespace {

TEST(Frame, HasOneNmiAndTheLinesOfItsTelevisionStandard) {
    TimingMachine machine;
    for (const auto& [country, lastLine] : {std::pair{machine.ntscCountry, 262}, {machine.palCountry, 314}}) {
        machine.start(Task::watchLines, Nmitimen::nmi, 0, country);
        for (int pause = 0; pause < 3; ++pause)
            machine.runFrames(4);
        EXPECT_EQ(logged(Logged::nmiCount), 12);
        EXPECT_EQ(logged(Logged::highestLine), lastLine);

        machine.runFrames(1);
        EXPECT_EQ(readIoRegister(0x213F), lastLine == 314 ? 0x11 : 0x01); // the standard, and an odd field
        EXPECT_EQ(readIoRegister(0x4210), 0x01);                          // the last NMI's flag, never read, has lapsed
    }
}

TEST(Frame, GivesTheProcessorItsBudgetOfCycles) {
    struct Case {
        unsigned percent;
        u8 memsel;
        int cyclesPerLine;
    };
    TimingMachine machine;
    for (const auto [percent, memsel, cyclesPerLine] : {Case{100, 0, 162}, {100, 1, 156}, {50, 0, 81}, {150, 1, 234}}) {
        computeCyclesPerLine(percent);
        machine.start(Task::count, 0);
        writeRegister(0x420D, {memsel});
        machine.runFrames(1);
        cpuRegisters.x = 0;
        machine.runFrames(2);
        // 262 lines and a half, at four units a turn of the loop.
        EXPECT_NEAR(cpuRegisters.x, 2 * 262.5 * cyclesPerLine / 4, 2) << percent << '%';
        EXPECT_EQ(interruptBank, memsel ? 0x80 : 0x00);
    }
}

TEST(Frame, OffersAPendingPageFlipAtEveryLineEndUntilItIsDone) {
    struct FlippingMachine : RunningMachine {
        void pollPageFlip() override {
            lines.push_back(scheduler.currentScanline);
            pageFlipPending = lines.size() < 3;
        }
        std::vector<int> lines;
    } machine;
    machine.pageFlipPending = true;
    machine.runFrames(1);
    EXPECT_EQ(machine.lines, (std::vector{0, 1, 2}));
}

TEST(TimerIrq, ComesOnTheLineAskedForExceptAroundVerticalBlank) {
    TimingMachine machine;
    for (const auto& [vTime, line] : {std::pair{100, 100}, {0, 0}, {223, 223}, {224, 223}, {225, 226}, {262, 262}}) {
        machine.start(Task::wait, Nmitimen::vTimer, vTime);
        machine.runFrames(1);
        const int before = logged(Logged::irqCount);
        machine.runFrames(3);
        EXPECT_EQ(logged(Logged::irqCount) - before, 3) << vTime;
        EXPECT_EQ(logged(Logged::irqLine), line) << vTime;
    }

    machine.start(Task::wait, Nmitimen::vTimer, 263);
    machine.runFrames(2);
    EXPECT_EQ(logged(Logged::irqCount), 0);

    machine.start(Task::wait, Nmitimen::vTimer, 0);
    quirks.skipFrameWrapIrqTest = true;
    machine.runFrames(2);
    EXPECT_EQ(logged(Logged::irqCount), 0);
}

TEST(TimerIrq, ComesOnEveryLineButTheNmisWithTheHTimerAlone) {
    TimingMachine machine;
    machine.start(Task::wait, Nmitimen::hTimer);
    machine.runFrames(1);
    const int before = logged(Logged::irqCount);
    machine.runFrames(1);
    EXPECT_EQ(logged(Logged::irqCount) - before, 262);
}

TEST(TimerIrq, WaitsForTheFirstLineEndAfterTheIFlagIsCleared) {
    TimingMachine machine;
    machine.start(Task::maskUntilLine150, Nmitimen::vTimer, 100);
    session.toolsMenuRequest = ToolsMenuRequest::now;
    machine.runFrames(1);
    EXPECT_EQ(logged(Logged::irqCount), 1);
    EXPECT_EQ(logged(Logged::irqLine), 151);
}

TEST(TimerIrq, SplitsTheLineOnWhichHtimeIsWritten) {
    TimingMachine machine;
    machine.start(Task::splitLine, 0, 100);
    machine.runFrames(1);
    EXPECT_EQ(logged(Logged::irqCount), 1);
    EXPECT_EQ(logged(Logged::irqLine), 100);
    // 81 of the 162 units are held back for the handler, which latches after PHA and LDA: 7 units.
    EXPECT_EQ(logged(Logged::irqDot), (81 + 7) * 2);
}

TEST(TimerIrq, ThatIsStillMaskedAtVerticalBlankIsDropped) {
    TimingMachine machine;
    machine.start(Task::wait, 0, 100);
    machine.runFrames(1);
    cpuSavedStatusFlags |= Status::irqDisable;
    writeRegister(0x4200, {Nmitimen::vTimer});
    machine.runFrames(1);
    ASSERT_EQ(readIoRegister(0x4211), 0x80);

    cpuSavedStatusFlags &= ~Status::irqDisable;
    writeRegister(0x4200, {0});
    machine.runFrames(1);
    EXPECT_EQ(logged(Logged::irqCount), 0);
}

TEST(Wai, IsEndedByAnNmiAndByAMaskedTimerWhoseFlagsCanThenBeRead) {
    TimingMachine machine;
    for (const auto& [nmitimen, line, flags] :
         {std::tuple{Nmitimen::nmi, 225, Bytes{0x81, 0, 0}}, {Nmitimen::vTimer, 100, {0x01, 0x80, 0}}}) {
        machine.start(Task::sleep, nmitimen, 100);
        machine.runFrames(1);
        EXPECT_EQ(logged(Logged::line), line);
        const u8* const noted = &workRam[static_cast<std::size_t>(Logged::flagsOnWake)];
        EXPECT_EQ(Bytes(noted, noted + 3), flags);
    }
}

TEST(VerticalBlank, CannotBeKeptAwayByTheCartridge) {
    TimingMachine machine;
    for (const Task task : {Task::dodgeVblank, Task::rewriteHtime}) {
        machine.start(task, Nmitimen::nmi, 50);
        machine.runFrames(3);
        EXPECT_EQ(logged(Logged::nmiCount), 3);
    }
}

TEST(VerticalBlank, ComesAlthoughAnSa1InterruptsOnEveryLine) {
    TimingMachine machine;
    const Bytes askForIrqsForEver{0xE2, 0x20, 0xA9, 0x80, 0x8D, 0x09, 0x22, 0x80, 0xFB};
    machine.image[0x7FD6] = 0x35;
    std::ranges::copy(askForIrqsForEver, &machine.image[0x7000]);
    machine.start(Task::wait, Nmitimen::nmi);
    writeRegisterPair(0x2203, 0xF000);
    writeRegister(0x2201, {0x80});
    writeRegister(0x2200, {0x20, 0x00});
    machine.runFrames(3);
    EXPECT_EQ(logged(Logged::nmiCount), 3);
    EXPECT_GT(logged(Logged::irqCount), 3 * 250);
}

TEST(VerticalBlank, StopsTheMachineForEachOfItsKeys) {
    RunningMachine machine;
    guiSettings.keyReset = Key::r;
    guiSettings.keyQuit = Key::q;
    guiSettings.keyLoadRom = Key::l;
    guiSettings.keyScreenshot = Key::p;
    for (const KeyCode key : {Key::escape, Key::f1, Key::f2, Key::f4, Key::r, Key::q, Key::l, Key::p}) {
        releaseAllKeys();
        setKeyState(key, KeyState::down);
        EXPECT_EQ(machine.runFrames(1), LoopExit::hotKey);
        EXPECT_EQ(machine.frames, 0) << key;
        EXPECT_EQ(session.toolsMenuKeyFlag, key == Key::p);
    }

    // The capture key is consumed, and so no longer in the way.
    session.toolsMenuRequest = ToolsMenuRequest::nextFrame;
    machine.runFrames(5);
    EXPECT_EQ(machine.frames, 1);
}

TEST(VerticalBlank, LeavesEscToTheLinkExchangeAndIgnoresTheOtherKeysWhileLinked) {
    struct LinkedMachine : RunningMachine {
        bool chatLineBeingTyped() override { return frames < 2; }
        bool exchangeLinkFrame(bool quit) override { return quit && ++quitsSent == 3; }
        int quitsSent = 0;
    } machine;
    session.linkState = LinkState::linked;
    setKeyState(Key::escape, KeyState::down);
    setKeyState(guiSettings.keySaveState, KeyState::down);
    EXPECT_EQ(machine.runFrames(10), LoopExit::linkEnded);
    EXPECT_EQ(machine.frames, 2 + 2);
}

TEST(VerticalBlank, LetsAMovieBePausedWithoutATrace) {
    TimingMachine machine;
    const auto countOver = [&](int pauses, int framesEach) {
        machine.start(Task::count, Nmitimen::nmi);
        machine.runFrames(1);
        session.movieState = MovieState::playing;
        for (int pause = 0; pause < pauses; ++pause)
            machine.runFrames(framesEach);
        session.movieState = MovieState::idle;
        return std::tuple(cpuRegisters.x, cpuProgramCounter, scheduler.vblankSavedCycles);
    };
    const auto unpaused = countOver(1, 6);
    EXPECT_EQ(countOver(6, 1), unpaused);
}

TEST(IdleWait, IsFoundAfterTenNmisAndThenEarlierInEveryFrame) {
    TimingMachine machine;
    machine.start(Task::wait, Nmitimen::nmi);
    machine.runFrames(9);
    EXPECT_TRUE(schedulerFlags & SchedulerFlag::mainCpuRuns);
    machine.runFrames(1);
    EXPECT_FALSE(schedulerFlags & SchedulerFlag::mainCpuRuns);
    machine.runFrames(4);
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

TEST(SoundStall, IsRetriedWithTwoOtherTimingsAndThenOnlyReported) {
    TimingMachine machine;
    machine.start(Task::wait, 0);
    scheduler.soundRunning = true;
    const auto runStalled = [&] {
        workRam[0] = static_cast<u8>(Task::pollSoundPort);
        std::ranges::copy(Bytes{0xC4, 0xF4, 0x2F, 0xFC}, &soundCpuRam[0x200]); // MOV $F4,A, BRA back
        soundCpuRegisters.soundCpuPc = 0x200;
        machine.frames = 0;
        return machine.runFrames(35);
    };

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

TEST(KeyOn, WaitsForTheEndOfTheLineAfterItsOwn) {
    RunningMachine machine;
    io.pendingKeyOnMask = 1 << 2;
    while (!soundMixerState.voices[2].voiceActive && scheduler.currentScanline < 5)
        stepOneInstruction();
    EXPECT_EQ(scheduler.currentScanline, 2);
}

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
