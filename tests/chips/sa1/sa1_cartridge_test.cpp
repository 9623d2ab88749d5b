// The SA-1 inside the whole machine.
#include "chips/sa1/sa1_state.h"
#include "core/scheduler/scheduler.h"
#include "core/scheduler/single_step.h"
#include "shell/loaded_machine.h"
#include "shell/saves/battery.h"
#include "support/gui_script.h"
#include "support/running_machine.h"

#include <random>

namespace tavro::test {
namespace {

// -1234 * 567 = -699678; 30000 / 7 = 4285, remainder 5; the IRQ's status with message 5.
const Bytes results{0xE2, 0x52, 0xF5, 0xFF, 0xBD, 0x10, 0x05, 0x00, 0xC5};

// Places in the battery file of tests/cartridges/sa1/teamwork.s.
constexpr std::size_t starts = 0x09, frames = 0x0A, pressed = 0x0B, lateIrq = 0x0C, total = 0x1E000;

Bytes resultsIn(ByteView bwRamImage) { return {bwRamImage.data(), bwRamImage.data() + results.size()}; }

TEST(Sa1Cartridge, KeepsItsResultsThroughAPauseAndInTheBatteryFile) {
    Headless tavro;
    tavro.addCartridge("sa1/teamwork");
    tavro.play("wait 20\n tap f2\n wait 5");
    tavro.play("wait 20\n tap f2\n wait 90");
    const Bytes battery = tavro.read("game.SRM");
    ASSERT_EQ(battery.size(), 131072u);
    EXPECT_EQ(resultsIn(battery), results);
    EXPECT_EQ(battery[starts], 1);
    EXPECT_EQ(battery[frames], 100) << "BW-RAM is still written after the pause";
}

// tests/cartridges/sa1/console_rules.s: what its SA-1 reports after a reset from native mode, the message that it
// leaves in SIV for the main processor, which reads it at $00:FFEE with IRQs off, and bank $80 of its 32 KB image.
TEST(Sa1Cartridge, FindsWhatTheConsoleShowsAfterAReset) {
    constexpr u8 carry = 0x01, irqDisable = 0x04, decimal = 0x08, narrowIndex = 0x10, narrowAccumulator = 0x20;
    // Before the reset: A $ABCD, X $1234, Y $5678, S $0345, D $4321, DB $21, and P with D, I and C.
    constexpr u8 statusBefore = decimal | irqDisable | carry;
    constexpr u8 status = (statusBefore & ~decimal) | narrowAccumulator | narrowIndex | irqDisable;
    constexpr u16 stack = 0x0100 + ((0x0345 - 3) & 0xFF) - 1; // less the byte of P that it pushed first
    // A, kept; S; D, DB and PB; P, and the low bytes of X and Y; P after CLC, XCE, whose C was E, which the reset
    // set; X and Y, 16 bits wide. Then the message, read at $00:FFEE; the header's map byte at $80:FFD5, and the bank
    // that code ran in there; the cartridge's own verdict, PASS.
    const Bytes wanted{0xCD, 0xAB, lowByte(stack), 0x01, 0,    0,    0,    0,    status, 0x34, 0x78, status,
                       0x34, 0,    0x78,           0,    0xDE, 0xC0, 0x23, 0x80, 0x01};
    Headless tavro;
    tavro.addCartridge("sa1/console_rules");
    tavro.play("wait 60");
    const Bytes battery = tavro.read("game.SRM");
    ASSERT_GE(battery.size(), wanted.size());
    EXPECT_EQ(Bytes(battery.begin(), battery.begin() + wanted.size()), wanted);
}

TEST(Sa1Cartridge, SavesItsRamAtAChangeOfGameAndLeavesNoneToTheNext) {
    Headless tavro;
    tavro.addCartridge("sa1/teamwork");
    tavro.write("another.smc", idleImage(0x8000, 0x35));
    writeGuiSettings(tavro, {.keyLoadRom = Key::l});
    tavro.play(GuiScript().wait(20).tap("l").tap("home").tap("enter").wait(20));
    EXPECT_EQ(resultsIn(tavro.read("game.SRM")), results);
    EXPECT_TRUE(tavro.read("another.SRM") == Bytes(131072, 0xFF));
}

TEST(Sa1Cartridge, StateContinuesIdenticallyInAnotherProcess) {
    Headless tavro;
    tavro.addCartridge("sa1/teamwork");
    tavro.play("wait 2\n tap 0x4f\n wait 68\n tap f2\n wait 40"); // the B button sways the total
    const Bytes battery = tavro.read("game.SRM"), state = tavro.read("game.TST");
    ASSERT_EQ(state.size(), 400692u);
    EXPECT_EQ(state[266879 + 0x04C], 2) << "saved while running from I-RAM";
    EXPECT_EQ(battery[pressed], 0x80);
    EXPECT_EQ(battery[lateIrq], 99);
    EXPECT_NE(load16(&battery[total]), load16(&state[266879 + sa1StateSize + total]));

    // Too short a run to reach the hundredth frame without the state.
    std::filesystem::remove(tavro.path("game.SRM"));
    tavro.play("tap f4\n wait 40");
    EXPECT_TRUE(tavro.read("game.SRM") == battery);
}

TEST(Sa1Cartridge, RunsCodeFromIRamAndFromTheBlockOfBwRamThatEachProcessorChose) {
    Headless tavro;
    tavro.addCartridge("sa1/code_in_ram");
    tavro.play("wait 10");
    // The marks of tests/cartridges/sa1/code_in_ram.s: the main processor's calls into I-RAM, into block 3 and into
    // block 4; the SA-1's NMI through a vector into block 5, then its calls into I-RAM, block 5 and block 6.
    const Bytes marks{0xA1, 0xA2, 0xB1, 0xB2, 0xB4, 0xD3, 0xC1, 0xC2, 0xD1, 0xD2, 0xD6};
    const Bytes battery = tavro.read("game.SRM");
    ASSERT_EQ(battery.size(), 131072u);
    EXPECT_EQ(Bytes(battery.begin(), battery.begin() + marks.size()), marks);
}

TEST(Sa1Cartridge, RunawayCodeStaysInBoundsAndLetsTheProgramEnd) {
    std::mt19937 random(7);
    const Bytes splitLineForever{0x8D, 0x07, 0x42, 0x80, 0xFB}; // STA HTIME, BRA back
    for (int round = 0; round < 4; ++round) {
        Bytes image = cartridgeImage("sa1/runaway");
        for (std::size_t i = 0x100; i < 0x7FC0; ++i)
            image[i] = round == 0 ? splitLineForever[i % 5] : random();
        Headless tavro;
        tavro.write("game.smc", image);
        tavro.play("wait 30");
    }
}

TEST(Sa1Cartridge, WakesTheSoundCpuAndGoesOnWithItsOwnRegisters) {
    Bytes image = idleImage(0x8000, 0x35);
    std::ranges::copy(Bytes{0x8D, 0x40, 0x21, 0xE8, 0xDB}, image.begin()); // STA $2140, INX, STP
    RunningMachine machine(image);
    scheduler.soundRunning = true;
    parkSoundCpu();
    writeRegisterPair(0x2203, 0x8000);
    writeRegister(0x2200, {0x00});
    runSa1Slice();
    EXPECT_TRUE(soundInterleaved());
    EXPECT_EQ(sa1CpuRegisters.x, 1);
    EXPECT_EQ(cpuRegisters.x, 0);
}

TEST(Sa1Cartridge, HandsItsDmaIrqToASteppedProcessor) {
    Bytes image = idleImage(0x8000, 0x35);
    store16(&image[0x7FFE], 0x9000); // the IRQ vector
    RunningMachine machine(image);
    cpuSavedStatusFlags &= ~Status::irqDisable;
    writeRegisterPair(0x2200, 0x2000); // released, with the DMA IRQ enabled
    writeRegister(0x2230, {0x10});
    writeRegister(0x2236, {0x00});
    for (int step = 0; step < 100 && !stepper.stepNmiTaken; ++step)
        stepOneInstruction();
    EXPECT_EQ(cpuProgramCounter, 0x9000);
    EXPECT_EQ(scheduler.currentScanline, 0);
}

using Sa1Machine = LoadedMachine;

TEST_F(Sa1Machine, RunsUnderTheDebuggerAndKeepsItsRamToItself) {
    loadImage(cartridgeImage("sa1/teamwork"), "first.smc");
    stepper.debuggerStepping = true;
    for (int i = 0; i < 2000; ++i)
        stepOneInstruction();
    Bytes wanted = results;
    wanted.back() = 0xFF; // a single step hands over no IRQ
    EXPECT_EQ(resultsIn(bwRam), wanted);
    ASSERT_TRUE(saveBatteryFile());

    write("second.SRM", Bytes{1, 2});
    Bytes reachesOverBwRam = cartridgeImage("sa1/teamwork");
    reachesOverBwRam.resize(5 * megabyte);
    iRam[0x123] = 0x45;
    loadImage(reachesOverBwRam, "second.smc");
    EXPECT_EQ(bwRam.back(), 0xFF);
    EXPECT_EQ(iRam[0x123], 0x45) << "only a state replaces I-RAM";
    EXPECT_EQ(Bytes(&bwRam[0], &bwRam[4]), (Bytes{1, 2, 0xFF, 0xFF}));
    loadImage(cartridgeImage("sa1/teamwork"), "first.smc");
    EXPECT_EQ(resultsIn(bwRam), wanted);
}

} // namespace
} // namespace tavro::test
