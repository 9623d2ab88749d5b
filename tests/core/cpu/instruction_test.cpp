#include "base/shortcuts.h"
#include "core/cpu/cpu.h"
#include "core/cpu/main_cpu.h"
#include "core/io/console_registers.h"
#include "core/io/dma.h"
#include "core/io/io_state.h"
#include "core/io/io_tables.h"
#include "sound/spc/port_wait.h"
#include "sound/spc/sound_io.h"
#include "support/bare_bus.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <set>

namespace tavro::test {
namespace {

constexpr u8 nop = 0xEA;
CpuRegisterBlock& r = cpuRegisters;

// In native mode at $00:8000, with the rest of the bank full of NOPs.
void startNative(const Bytes& code, u8 status = Status::narrow) {
    insertBareCartridge(plainCartridge, Bytes(0x8000, nop));
    place(romBuffer, 0, code);
    cpuRegisters.setEmulationMode(false);
    r.s = 0x1FFF;
    cpuProgramCounter = 0x8000;
    cpuSavedStatusFlags = status;
    loadRunContext();
}

void step(int count = 1) {
    while (count-- > 0)
        stepOpcode();
}

u8 status() {
    saveRunContext();
    return cpuSavedStatusFlags;
}

Bytes stackTop(std::size_t count) { return {&workRam[r.s + 1], &workRam[r.s + 1 + count]}; }

TEST(Exerciser, ReachesEveryHandler) {
    insertBareCartridge(plainCartridge, cartridgeImage("cpu/exerciser"));
    std::set<OpcodeHandler> unused;
    for (const OpcodeTable* table : cpu::MainCpu::opcodeSelector)
        unused.insert(table->begin(), table->end());

    for (int i = 0; i < 100'000; ++i) {
        unused.erase((*cpuContext.currentOpcodeTable)[*cpuContext.hostPc()]);
        stepOpcode();
        endWai();
    }
    expectExerciserPassed();
    for (unsigned p = 0; p < 0x40; p += 8)
        for (unsigned opcode = 0; opcode < 256; ++opcode)
            EXPECT_FALSE(unused.contains((*cpu::MainCpu::opcodeSelector[p])[opcode])) << std::hex << p << ' ' << opcode;
}

TEST(Exerciser, LeavesTheSameMemoryInAllThreeSets) {
    std::vector<Bytes> memories;
    for (const auto set : {InstructionSet::step, InstructionSet::threaded, InstructionSet::soundInterleaved}) {
        std::ranges::fill(workRam, 0xFF);
        insertBareCartridge(plainCartridge, cartridgeImage("cpu/exerciser"));
        schedulerFlags = set == InstructionSet::soundInterleaved ? 3 : 1;
        for (int i = 0; i < 100'000 && !exerciserFinished(); ++i) {
            lineBudget = 162;
            set == InstructionSet::step ? stepOpcode() : dispatchOpcode();
            endWai();
        }
        expectExerciserPassed();
        memories.emplace_back(workRam.begin(), workRam.end());
        EXPECT_TRUE(memories.back() == memories.front());
    }
}

struct Sum {
    int value;
    bool carry;
    bool overflow;
};

// Runs ADC or SBC immediate and holds it against the model's answer.
bool computes(u8 opcode, u8 mode, int a, int operand, bool carry, Sum wanted) {
    const bool narrow = mode & Status::narrowAccumulator;
    romBuffer[0] = opcode;
    store16(&romBuffer[1], operand);
    r.a = a;
    cpuProgramCounter = 0x8000;
    cpuSavedStatusFlags = mode | carry;
    loadRunContext();
    stepOpcode();
    const int flags = (wanted.value >> (narrow ? 7 : 15)) * Status::negative + wanted.overflow * Status::overflow +
                      (wanted.value == 0) * Status::zero + wanted.carry;
    return r.a == wanted.value && status() == (mode | flags);
}

Sum binarySum(int size, int a, int operand, int sign, bool carry) {
    const auto signedValue = [size](int value) { return value < size / 2 ? value : value - size; };
    const int extra = sign > 0 ? carry : carry - 1;
    const int sum = a + sign * operand + extra;
    const int signedSum = signedValue(a) + sign * signedValue(operand) + extra;
    return {(sum + size) % size, sign > 0 ? sum >= size : sum >= 0, signedSum < -size / 2 || signedSum >= size / 2};
}

int toBcd(int value) { return value == 0 ? 0 : toBcd(value / 10) * 16 + value % 10; }

// V comes from the top digits alone, as signed 4-bit numbers, with what the lower digits carry or borrow.
Sum decimalSum(int size, int a, int operand, int sign, bool carry) {
    const int unit = size / 10;
    const bool lowerCarry = binarySum(unit, a % unit, operand % unit, sign, carry).carry;
    const Sum sum = binarySum(size, a, operand, sign, carry);
    return {toBcd(sum.value), sum.carry, binarySum(16, a / unit, operand / unit, sign, lowerCarry).overflow};
}

TEST(Arithmetic, AgreesWithAPlainModel) {
    const struct {
        u8 mode;
        int size, stride;
    } kinds[] = {{0x20, 256, 1}, {0x28, 100, 1}, {0x00, 65536, 255}, {0x08, 10000, 33}};

    startNative({});
    for (const auto [mode, size, stride] : kinds)
        for (const auto& [opcode, sign] : {std::pair{0x69, +1}, std::pair{0xE9, -1}})
            for (int a = 0; a < size; a += stride)
                for (int b = 0; b < size; b += stride)
                    for (const bool carry : {false, true})
                        if (mode & Status::decimal
                                ? !computes(opcode, mode, toBcd(a), toBcd(b), carry,
                                            decimalSum(size, a, b, sign, carry))
                                : !computes(opcode, mode, a, b, carry, binarySum(size, a, b, sign, carry)))
                            FAIL() << "P " << +mode << ": " << a << " + " << sign * b << ", carry " << carry;
}

TEST(Slice, EndsOnTheInstructionThatOverdrawsAndDoesNotChargeItAgain) {
    startNative({nop, nop, 0xA5, 0x00, 0xE8}); // 2, 2, 3 and 2 units
    lineBudget = 5;
    chargeAndDispatchOpcode();
    EXPECT_EQ(cpuContext.pc, 0x8002);
    EXPECT_EQ(lineBudget, 254);

    lineBudget += 4;
    dispatchOpcode();
    EXPECT_EQ(cpuContext.pc, 0x8005);
    EXPECT_EQ(r.x, 1);
}

TEST(Slice, CanInterruptABlockMove) {
    startNative({0x54, 0x7E, 0x00}, 0);
    r.a = 9;
    r.x = 0x8000;
    r.y = 0x4000;
    lineBudget = 4 * 7;
    chargeAndDispatchOpcode();
    EXPECT_EQ(r.a, 5);
    EXPECT_EQ(cpuContext.pc, 0x8000);

    lineBudget = 5 * 7;
    dispatchOpcode();
    EXPECT_EQ(cpuContext.pc, 0x8003);
    EXPECT_EQ(Bytes(&workRam[0x4002], &workRam[0x400B]), (Bytes{0, nop, nop, nop, nop, nop, nop, nop, 0}));
}

// On an idle line the game has one instruction, a WAI that goes on waiting and has no room for another turn; the
// next turn's charge ends the slice. With the shortcut or without, that is all that happens.
TEST(Slice, GivesAWaitingWaiOnAnIdleLineItsChargeAndNothingElse) {
    for (const bool plain : {false, true}) {
        shortcutsOff[static_cast<std::size_t>(Shortcut::pollingTurns)] = plain;
        startNative({0xCB}, 0);
        waiState = WaiState::waiting;
        lineBudget = 2; // after the WAI's own charge
        dispatchOpcode();
        EXPECT_EQ(lineBudget, 0xFF) << plain; // 2 less WAI's 3
        EXPECT_EQ(cpuContext.pc, 0x8000) << plain;
        EXPECT_EQ(waiState, WaiState::waiting) << plain;
    }
    shortcutsOff = {};
}

// The sound CPU's RAM is all NOPs here, so its PC counts its instructions.
TEST(SoundInterleave, RunsOneSoundInstructionPerRatio) {
    for (const auto& [ratio, wanted] : {std::pair{110, 50}, {125, 44}, {240, 23}}) {
        startNative({});
        schedulerFlags = 3;
        soundCpuRegisters.soundCpuPc = 0x200;
        soundCpuStepCounter = 0;
        soundCpuStepRatio = ratio;
        lineBudget = 199; // the hundredth NOP spends its credit, then overdraws
        chargeAndDispatchOpcode();
        EXPECT_EQ(soundCpuRegisters.soundCpuPc - 0x200, wanted) << ratio;
    }
}

TEST(SoundInterleave, AWakeTakesEffectAfterTheNextInstruction) {
    startNative({nop, 0x8D, 0x40, 0x21});
    ioWriteTable[0x2140] = [](u16, u8) { wakeSoundCpu(); };
    soundCpuRegisters.soundCpuPc = 0x200;
    parkSoundCpu();
    lineBudget = 2 + 4 + 2;
    chargeAndDispatchOpcode();
    EXPECT_EQ(soundCpuRegisters.soundCpuPc, 0x201);
    EXPECT_EQ(soundCpuStepCounter, 110u - 55);
}

// The wake holds the budget back until the next charge, which must then find the slice's end where it was.
TEST(SoundInterleave, AWakeInTheLastInstructionOfASliceLeavesItsEndAsItWas) {
    startNative({0x8D, 0x40, 0x21});
    ioWriteTable[0x2140] = [](u16, u8) { wakeSoundCpu(); };
    soundCpuRegisters.soundCpuPc = 0x200;
    parkSoundCpu();
    lineBudget = 4 + 1; // too little for the NOP after the store
    chargeAndDispatchOpcode();
    EXPECT_EQ(cpuContext.pc, 0x8003);
    EXPECT_EQ(lineBudget, 0xFF);
    EXPECT_EQ(soundCpuRegisters.soundCpuPc, 0x200);
    EXPECT_TRUE(soundInterleaved());
}

// A transfer's later bytes may read the budget, as the H counter does.
TEST(SoundInterleave, ATransferThatWakesTheSoundCpuChangesTheSetAfterItsLastByte) {
    startNative({0x8D, 0x0B, 0x42}); // STA MDMAEN
    installDmaWriteHandlers();
    ioWriteTable[0x2140] = [](u16, u8) { wakeSoundCpu(); };
    static int budgetSeen = -1;
    ioReadTable[0x21F0] = [](u16) -> u8 {
        budgetSeen = lineBudget;
        return 0;
    };
    // Channel 0 sends a byte of work RAM to $2140; channel 1 then fetches one from $21F0.
    place(dmaRegisters, 0x00, {0x00, 0x40, 0x00, 0x00, 0x7E, 0x01, 0x00});
    place(dmaRegisters, 0x10, {0x80, 0xF0, 0x10, 0x00, 0x7E, 0x01, 0x00});
    r.a = 0b11;
    soundCpuRegisters.soundCpuPc = 0x200;
    parkSoundCpu();
    lineBudget = 4 + 2 + 1; // the store, one NOP, and too little for the next
    chargeAndDispatchOpcode();
    EXPECT_EQ(budgetSeen, 2 + 1);
    EXPECT_EQ(soundCpuRegisters.soundCpuPc, 0x201); // after the NOP
    EXPECT_EQ(cpuContext.pc, 0x8004);
    EXPECT_EQ(lineBudget, 0xFF);
}

TEST(SoundInterleave, StopsInMidSliceWhenTheSoundCpuParks) {
    startNative({});
    soundCpuRegisters.timerEnableBits = 1;
    for (int i = 0; i < 50; ++i)
        place(soundCpuRam, 0x200 + 2 * i, {0xE4, 0xFD}); // MOV A, timer 0
    soundCpuRegisters.soundCpuPc = 0x200;
    schedulerFlags = 3;
    lineBudget = 200;
    chargeAndDispatchOpcode();
    EXPECT_EQ(soundCpuRegisters.soundCpuPc, 0x200 + 5 * 2);
    EXPECT_EQ(soundCpuStepCounter, 0xFFFFFFFF);
    EXPECT_EQ(cpuContext.pc, 0x8000 + 100);
}

// A run starts with the sound CPU interleaved, even a parked one. Its count then goes on down from the top, with no
// step, until a wake sets it to 0; from there each instruction takes its credit and each borrow brings a step.
TEST(SoundInterleave, CountsAParkedSoundCpuDownUntilAWakeAndStepsByTheRatioAfterIt) {
    startNative({});
    std::fill_n(&soundCpuRam[0x200], 0x100, 0); // NOPs
    soundCpuStepRatio = 110;
    soundCpuRegisters.soundCpuPc = 0x200;
    parkSoundCpu();
    schedulerFlags = 3;
    lineBudget = 199; // a hundred credits, as above
    chargeAndDispatchOpcode();
    EXPECT_EQ(soundCpuRegisters.soundCpuPc, 0x200);
    EXPECT_EQ(soundCpuStepCounter, 0xFFFFFFFFu - 100 * 55);

    startNative({0x8D, 0x40, 0x21}); // STA $2140, then NOPs
    ioWriteTable[0x2140] = [](u16, u8) { wakeSoundCpu(); };
    soundCpuRegisters.soundCpuPc = 0x200;
    parkSoundCpu();
    schedulerFlags = 3;
    lineBudget = 4 + 20 * 2;
    chargeAndDispatchOpcode();
    // The credits before the charges of the 21 NOPs: from 0, every other one borrows and brings 110.
    EXPECT_EQ(soundCpuRegisters.soundCpuPc, 0x200 + 11);
    EXPECT_EQ(soundCpuStepCounter, 55u);
    EXPECT_EQ(cpuContext.pc, 0x8003 + 20);
}

// The boot program's wait for port 0 is counted rather than run, in a loop of its own from the instruction after it
// starts until the one after the main CPU's write ends it. The sound CPU must come out where a plain run leaves it.
TEST(SoundInterleave, LeavesTheBootProgramsWaitWhereAPlainRunDoes) {
    struct Outcome {
        u16 pc;
        u8 a, x, y;
        u16 nz;
        u32 counter;
        bool operator==(const Outcome&) const = default;
    };
    std::vector<Outcome> outcomes;
    for (const bool plain : {false, true}) {
        shortcutsOff[static_cast<std::size_t>(Shortcut::portWait)] = plain;
        Bytes code(41, nop);
        code.insert(code.end(), {0xA9, 0xCC, 0x8D, 0x40, 0x21}); // LDA #$CC; STA $2140
        startNative(code);
        installSoundPortWriteHandlers();
        soundCpuRegisters = {};
        std::fill_n(soundCpuRam.begin(), 0x100, 0);
        std::ranges::copy(soundCpuBootRom, &soundCpuRam[bootRomAddress]);
        soundCpuRam[SoundRegister::control] = 0x80;
        forgetSoundCpuPortWait();
        soundCpuRegisters.soundCpuPc = 0xFFCF; // in the wait
        soundCpuStepCounter = 0;
        soundCpuStepRatio = 110;
        schedulerFlags = 3;
        lineBudget = 40 * 2 + 1;
        chargeAndDispatchOpcode();
        EXPECT_EQ(soundCpuAwaitsPort(), !plain);
        lineBudget += 2 + 2 + 4 + 30 * 2;
        dispatchOpcode();
        EXPECT_FALSE(soundCpuAwaitsPort());
        EXPECT_EQ(cpuContext.pc, 0x8000 + 41 + 5 + 30);
        const SoundCpuRegisterBlock& sound = soundCpuRegisters;
        outcomes.push_back({sound.soundCpuPc, sound.soundCpuA, sound.soundCpuX, sound.soundCpuY, sound.soundCpuNzFlags,
                            soundCpuStepCounter});
    }
    shortcutsOff = {};
    EXPECT_EQ(outcomes[0], outcomes[1]);
    EXPECT_NE(outcomes[0].pc, 0xFFCF);
}

TEST(Interrupts, PushANativeFrameAndReturnToTheWaiThatTheyEnd) {
    startNative({0xCB, 0xE8, 0x40}, Status::decimal | Status::carry);
    interruptVectors.activeNmi = 0x8002;
    interruptBank = 0x80;
    io.timeUpFlag = timeUpFlagSet; // the timer's IRQ line, which only the game lowers
    step(3);
    endWai();
    enterNmi();
    EXPECT_EQ(stackTop(4), (Bytes{0x09, 0x00, 0x80, 0x00}));
    EXPECT_EQ(r.pb, 0x80);
    EXPECT_EQ(status(), Status::irqDisable | Status::carry);
    EXPECT_TRUE(inNmiHandler);

    step(3); // RTI, WAI, INX
    EXPECT_EQ(r.x, 1);
    EXPECT_EQ(r.pb, 0);
    EXPECT_EQ(status(), Status::decimal | Status::carry);
    EXPECT_FALSE(inNmiHandler);
    EXPECT_EQ(io.timeUpFlag, timeUpFlagSet);
}

TEST(Interrupts, PushThreeBytesInEmulationMode) {
    insertBareCartridge();
    interruptVectors.reset = 0x1234; // below $8000: starts at $9234
    interruptVectors.emulation.irq = 0x9000;
    resetCpu();
    loadRunContext();
    enterIrq();
    EXPECT_EQ(r.s, 0x01FC);
    EXPECT_EQ(stackTop(3), (Bytes{0x34, 0x34, 0x92}));
    EXPECT_EQ(cpuContext.hostPc(), &romBuffer[0x1000]);
    EXPECT_EQ(io.timeUpFlag, 0); // TIMEUP is the timer's: an IRQ from elsewhere leaves it
}

TEST(Stack, FramesGoStraightToWorkRamAndDataThroughTheBus) {
    startNative({0x20, 0x03, 0x80, 0x48}); // JSR, PHA
    r.s = 0x2102;
    r.a = 0x55;
    step(2);
    EXPECT_EQ(load16(&workRam[0x2101]), 0x8002);
    EXPECT_EQ(takeRegisterLog(), "w2100=55 ");
}

TEST(CodeWindow, OnlySomeJumpsReachTheDmaRegisters) {
    const struct {
        Bytes code;
        const u8* target;
    } jumps[] = {
        {{0x4C, 0x10, 0x43}, &dmaRegisters[0x10]},    // JMP
        {{0x20, 0x10, 0x43}, &dmaRegisters[0x10]},    // JSR
        {{0x5C, 0x10, 0x43, 0x00}, &workRam[0x4310]}, // JML
        {{0x82, 0x10, 0x80}, &workRam[0x0013]},       // BRL, around the end of the bank
    };
    for (const auto& [code, target] : jumps) {
        startNative(code);
        step();
        EXPECT_EQ(cpuContext.hostPc(), target) << +code[0];
    }

    cpuProgramCounter = 0x4310;
    loadRunContext();
    EXPECT_EQ(cpuContext.hostPc(), &dmaRegisters[0x10]);
    r.pb = 0x40;
    loadRunContext();
    EXPECT_EQ(cpuContext.hostPc(), &romBuffer[0x204310]);
}

// The page of D decides for the whole direct page; the indexed modes decode the address itself.
TEST(DirectPage, IsDecodedByThePageOfD) {
    constexpr u8 direct = 0xA5, indexed = 0xB5;
    const struct {
        u8 opcode;
        u16 d, wanted;
    } loads[] = {
        {direct, 0x1FF0, 0xAA11},  {indexed, 0x1FF0, 0x1110}, {direct, 0x4800, 0x8080}, {indexed, 0x4800, 0x2120},
        {indexed, 0x5000, 0x8080}, {direct, 0x6000, 0x8080},  {direct, 0x7E00, 0x8080}, {direct, 0x7FF0, 0xEAEA},
        {direct, 0x8000, 0xEAEA},  {direct, 0xFFF0, 0xBB22},
    };
    store16(&workRam[0x2010], 0xAA11);
    store16(&workRam[0x0010], 0xBB22);
    for (const auto [opcode, d, wanted] : loads) {
        startNative({0x5B, opcode, 0x20}, 0); // TCD, LDA
        r.a = d;
        step(2);
        EXPECT_EQ(r.a, wanted) << std::hex << +opcode << " with D = " << d;
    }

    startNative({0x5B, 0x85, 0x20, 0xE6, 0x18}, 0); // TCD, STA, INC
    r.a = 0x2100;
    std::ignore = takeRegisterLog();
    step(3);
    EXPECT_EQ(takeRegisterLog(), "w2120=0 w2121=21 r2118 r2119 w2118=19 w2119=19 ");
}

TEST(DirectPage, NeverStoresIntoRom) {
    startNative({0x5B, 0x64, 0x20, 0x74, 0x30}, 0); // TCD, STZ dp, STZ dp,X
    r.a = 0x8000;
    romWritable = true;
    step(3);
    EXPECT_EQ(romBuffer[0x20], nop);
    EXPECT_EQ(romBuffer[0x30], 0);
}

} // namespace
} // namespace tavro::test
