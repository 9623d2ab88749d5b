#include "late_nmi_program.h"
#include "timing_cartridge.h"

#include "core/cartridge.h"
#include "core/cpu/cpu.h"
#include "core/game_quirks.h"
#include "core/keyboard.h"
#include "core/scheduler/frame_start.h"
#include "core/scheduler/scheduler.h"
#include "core/scheduler/single_step.h"
#include "core/session.h"
#include "core/state.h"
#include "settings/gui_settings.h"
#include "sound/mixer/voices.h"
#include "sound/spc/sound_cpu.h"
#include "sound/spc/sound_io.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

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
        // The standard, an odd field, the latch of the cartridge's last SLHV read and version 3.
        EXPECT_EQ(readIoRegister(0x213F), lastLine == 314 ? 0xD3 : 0xC3);
        EXPECT_EQ(readIoRegister(0x4210), 0x02); // the last NMI's flag, never read, has lapsed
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

TEST(TimerIrq, OfASplitWaitsForTheIFlagToo) {
    RunningMachine machine;
    writeRegister(0x4200, {Nmitimen::hTimer});
    const Bytes program = {0xA9, 0x22, 0x8D, 0x07, 0x42, // HTIME 34, 16 units into line 0, which is VTIME's
                           0xA2, 0x0A, 0xCA, 0xD0, 0xFD, // wait until just after the split
                           0xA5, 0x00, 0x85, 0x01,       // note the IRQs so far at $01
                           0x58, 0xA5, 0x00, 0xF0, 0xFC, // CLI, wait for the IRQ
                           0xDB,                         // STP
                           0x9C, 0x00, 0x42,             // the handler: timer off, which lowers its line,
                           0xE6, 0x00, 0x40};            // INC $00, RTI
    std::ranges::copy(program, romBuffer.begin());
    interruptVectors.emulation.irq = 0x8014;
    cpuProgramCounter = 0x8000;
    workRam[0] = workRam[1] = 0;
    machine.runFrames(1);
    EXPECT_EQ(workRam[1], 0);
    EXPECT_EQ(workRam[0], 1);
}

// A handler that leaves TIMEUP set is entered again at every line end, until it reads TIMEUP or turns both timers off.
TEST(TimerIrq, IsALevelThatOnlyClearingTimeupLowers) {
    struct Case {
        Bytes ending; // five bytes, at the third entry
        bool ends;
    };
    for (const auto& [ending, ends] : {Case{{0xAD, 0x11, 0x42, 0xEA, 0xEA}, true}, // LDA $4211
                                       {{0x9C, 0x00, 0x42, 0xEA, 0xEA}, true},     // STZ $4200
                                       {{0xA9, 0x81, 0x8D, 0x00, 0x42}, true},     // NMI and joypads, no timer
                                       {{0xA9, 0x20, 0x8D, 0x00, 0x42}, false},    // the V timer again
                                       {{0xEA, 0xEA, 0xEA, 0xEA, 0xEA}, false}}) {
        RunningMachine machine;
        Bytes program = {0xA9, 0x64, 0x8D, 0x09, 0x42, // VTIME 100
                         0xA9, 0x20, 0x8D, 0x00, 0x42, // V timer on
                         0x58, 0x80, 0xFE,             // CLI, wait
                         0xE6, 0x00, 0xA5, 0x00,       // the handler: INC $00, LDA $00
                         0xC9, 0x03, 0xD0, 0x05};      // at the third entry
        program.insert(program.end(), ending.begin(), ending.end());
        program.push_back(0x40); // RTI
        std::ranges::copy(program, romBuffer.begin());
        interruptVectors.emulation.irq = 0x800D;
        cpuProgramCounter = 0x8000;
        workRam[0] = 0;
        session.toolsMenuRequest = ToolsMenuRequest::now; // stop at the first vertical blank
        machine.runFrames(1);
        if (ends)
            EXPECT_EQ(workRam[0], 3) << +ending[0];
        else // lines 100 to 224 end with it
            EXPECT_GE(workRam[0], 224 - 100) << +ending[0];
    }
}

// The NMI comes when NMITIMEN bit 7 AND RDNMI's flag rises: also when the game enables it late in vertical blank,
// and again when it enables it once more before the flag is read; not after any read, the handler's own included.
TEST(Nmi, ComesOnTheRiseOfItsEnableAndTheUnreadFlag) {
    struct Case {
        const Bytes &mainRead, &handlerRead;
        u8 afterFirst, afterSecond;
    };
    for (const auto& [mainRead, handlerRead, afterFirst, afterSecond] :
         {Case{noRead, noRead, 1, 2}, {rdnmiRead, noRead, 1, 1}, {noRead, rdnmiRead, 1, 1}}) {
        RunningMachine machine;
        loadLateNmiProgram(mainRead, handlerRead);
        machine.runFrames(1);
        EXPECT_EQ(std::pair(workRam[1], workRam[2]), std::pair(afterFirst, afterSecond))
            << +mainRead[0] << ' ' << +handlerRead[0];
    }
}

// The level stays up through vertical blank: the IRQ comes at the first line end after the I flag is cleared.
TEST(TimerIrq, ThatIsStillMaskedAtVerticalBlankWaitsThroughIt) {
    TimingMachine machine;
    machine.start(Task::wait, 0, 100);
    machine.runFrames(1);
    cpuSavedStatusFlags |= Status::irqDisable;
    writeRegister(0x4200, {Nmitimen::vTimer});
    machine.runFrames(1);
    EXPECT_EQ(logged(Logged::irqCount), 0);

    cpuSavedStatusFlags &= ~Status::irqDisable;
    writeRegisterPair(0x4209, 300); // no line of its own again
    machine.runFrames(1);
    EXPECT_EQ(logged(Logged::irqCount), 1);
    EXPECT_EQ(logged(Logged::irqLine), 226);
}

TEST(Wai, IsEndedByAnNmiAndByAMaskedTimerWhoseFlagsCanThenBeRead) {
    TimingMachine machine;
    for (const auto& [nmitimen, line, flags] :
         {std::tuple{Nmitimen::nmi, 225, Bytes{0x82, 0, 0}}, {Nmitimen::vTimer, 100, {0x02, 0x80, 0}}}) {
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

TEST(VerticalBlank, ComesOnceAFrameAlthoughThePictureGrowsAfterIt) {
    TimingMachine machine;
    machine.start(Task::widenInVblank, Nmitimen::nmi);
    machine.runFrames(1);
    const u32 firstFrame = frameClock.frameCounter;
    machine.runFrames(6);
    EXPECT_EQ(frameClock.frameCounter - firstFrame, 6u) << "frames begun";
    EXPECT_EQ(logged(Logged::nmiCount), 7);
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
        LinkOutcome exchangeLinkFrame(LinkRequest request) override {
            return request.quit && ++quitsSent == 3 ? LinkOutcome::stop : LinkOutcome::play;
        }
        int quitsSent = 0;
    } machine;
    session.linkState = LinkState::linked;
    setKeyState(Key::escape, KeyState::down);
    setKeyState(guiSettings.keySaveState, KeyState::down);
    EXPECT_EQ(machine.runFrames(10), LoopExit::linkEnded);
    EXPECT_EQ(machine.frames, 2 + 2);
    EXPECT_TRUE(keyDown(Key::escape));
    session.linkState = LinkState::idle;
}

// A held reset key is one request, and the machine stops for the reset when the exchange says both do.
TEST(VerticalBlank, GivesTheResetKeyToTheLinkExchangeOncePerPress) {
    struct LinkedMachine : RunningMachine {
        LinkOutcome exchangeLinkFrame(LinkRequest request) override {
            requests.push_back(request.reset);
            if (requests.size() == 2)
                setKeyState(Key::r, KeyState::down); // and held from then on
            return requests.size() == 6 ? LinkOutcome::reset : LinkOutcome::play;
        }
        std::vector<bool> requests;
    } machine;
    session.linkState = LinkState::linked;
    guiSettings.keyReset = Key::r;
    releaseAllKeys();
    EXPECT_EQ(machine.runFrames(10), LoopExit::linkReset);
    EXPECT_EQ(machine.requests, (std::vector<bool>{false, false, true, false, false, false}));
    EXPECT_EQ(machine.frames, 5) << "the frame of the reset is not finished";
    EXPECT_FALSE(keyDown(Key::escape));
    session.linkState = LinkState::idle;
    guiSettings.keyReset = 0;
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

// Code that runs past the end of bank $01 wraps to $01:0000, which is work RAM, but it reads on in the ROM window of
// its jump, where $00:8000 follows. From the line's end on it runs work RAM, as it would after a stop and a resume, so
// a movie that stops at every frame replays what ran straight through.
TEST(LineEnd, TakesCodeThatRanPastItsWindowToWhatItsAddressShows) {
    RunningMachine machine;
    Bytes image = idleImage(0x10000);
    const Bytes rom = {0xE8, 0x80, 0xFD,        // $00:8000: INX, BRA back
                       0x18, 0xFB, 0xC2, 0x10,  // the start: native, with 16-bit index registers
                       0x5C, 0xFF, 0xFF, 0x01}; // JML $01:FFFF
    std::ranges::copy(rom, image.begin());
    image[0xFFFF] = 0xEA; // NOP
    store16(&image[loRomHeader + 0x3C], 0x8003);
    const auto count = [&](int stops, int framesEach) {
        machine.insert(image);
        const Bytes workRamLoop = {0xC8, 0x80, 0xFD}; // INY, BRA back
        std::ranges::copy(workRamLoop, workRam.begin());
        forgetUnsavedState(); // as a movie starts
        session.movieState = MovieState::playing;
        for (int stop = 0; stop < stops; ++stop)
            machine.runFrames(framesEach);
        session.movieState = MovieState::idle;
        return std::tuple(cpuRegisters.x, cpuRegisters.y, cpuProgramCounter);
    };
    const auto straight = count(1, 4);
    EXPECT_EQ(count(4, 1), straight);

    // A line has 162 units, at 4 a turn of either loop: X counts in the first line only, Y in the other lines of four
    // frames.
    const auto [x, y, pc] = straight;
    EXPECT_LE(x, 162 / 4);
    EXPECT_GT(y, 3 * 262 * 162 / 4);
    EXPECT_LE(pc, 1);
}

TEST(SoundTimers, AreDrivenByTheLineEnds) {
    RunningMachine machine;
    scheduler.soundRunning = true;
    machine.runFrames(1);
    std::ignore = readSoundRegister(0xFF); // clears the count
    soundCpuRegisters.timerEnableBits = 1 << 2;
    soundCpuRegisters.timerDividers[2] = soundCpuRegisters.timerTargets[2] = 100;
    machine.runFrames(1);
    EXPECT_EQ(readSoundRegister(0xFF), 262 * 4 / 100); // the fast timer takes four steps a line
}

TEST(KeyOn, WaitsForTheEndOfTheLineAfterItsOwn) {
    RunningMachine machine;
    io.pendingKeyOnMask = 1 << 2;
    while (!soundMixerState.voices[2].voiceActive && scheduler.currentScanline < 5)
        stepOneInstruction();
    EXPECT_EQ(scheduler.currentScanline, 2);
}

} // namespace
} // namespace tavro::test
