/*
 * Runs short hand-assembled 65816 programs on an emulated SA-1 and checks what they leave in
 * registers, memory and the saved state. Tests put code into ROM or RAM, set the chip up through
 * bus writes to $2200 and the registers after it, and let it run in slices that share a line
 * budget with the main processor. Bus reads show the main processor's view, so the SA-1's own
 * registers and code pointer are looked at directly. All this state is global and carries over
 * between the steps of a test until it is rewritten or reset.
 */
#include "chips/sa1/sa1_cpu.h"
#include "chips/sa1/sa1_state.h"
#include "core/bus/bus.h"
#include "core/cpu/cpu.h"
#include "core/cpu/main_cpu.h"
#include "core/scheduler/scheduler.h"
#include "support/bare_bus.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace tavro::test {
namespace {

// Fills the ROM, so that code running on past a test's last byte just moves pc by one per
// instruction, which lets tests count instructions by address.
constexpr u8 nop = 0xEA;

class Sa1 : public testing::Test {
protected:
    // The image stops at 0x7F00 and the ROM behind it reads as 0xFF, so the cartridge's own
    // interrupt vectors are $FFFF. The SA-1 starts out held, with BW-RAM full of 0xFF and I-RAM
    // full of 0; many expected values rest on that.
    Sa1() {
        insertBareCartridge(sa1Cartridge, Bytes(0x7F00, nop));
        cpuRegisters.setEmulationMode(false);
    }

    // Bytes to consecutive addresses.
    static void write(u32 address, const Bytes& bytes) {
        // Ascending order matters: a DMA starts at the write of $2236 or $2237, when the bytes
        // before it must be in place.
        for (const u8 byte : bytes) {
            writeBusByte(address >> 16, address, byte);
            ++address;
        }
    }

    static Bytes read(u32 address, std::size_t count) {
        Bytes bytes;
        for (; count > 0; --count, ++address)
            bytes.push_back(readBusByte(address >> 16, address));
        return bytes;
    }

    static u8 byteAt(u32 address) { return read(address, 1)[0]; }

    // Puts code at the ROM's start, seen at $00:8000, resets the SA-1 and lets it go there. The
    // vector has to be in $2203 before the second write to $2200, at which the program starts.
    // Empty code leaves the ROM as it was.
    static void release(const Bytes& code) {
        place(romBuffer, 0, code);
        write(0x2200, {0x20, 0, 0, 0x00, 0x80});
        write(0x2200, {0x00});
    }

    // As after a main processor's instruction that was one unit short. Gives what that processor gets next.
    static u8 runSlices(int count = 1) {
        while (count-- > 0) {
            // 0xFF is -1 in a byte. It is set anew each time, so no slice inherits what the one
            // before left over.
            lineBudget = 0xFF;
            runSa1Slice();
        }
        return lineBudget;
    }

    static Bytes state() {
        // Bytes that writeSa1State does not write keep 0xCC, so they cannot pass for a saved zero.
        Bytes block(sa1StateSize, 0xCC);
        writeSa1State(block);
        return block;
    }
};

TEST_F(Sa1, PassesTheOpcodeExerciser) {
    insertBareCartridge(sa1Cartridge, cartridgeImage("cpu/exerciser"));
    lineBudget = 200;
    dispatchOpcode();
    ASSERT_FALSE(sa1Held());
    // The limit makes an SA-1 that hangs fail the test instead of blocking it.
    for (int i = 0; i < 100'000 && !exerciserFinished(); ++i) {
        runSlices();
        endWai();
    }
    expectExerciserPassed();
    EXPECT_EQ(load16(&iRam[0x220]), 0xFF80) << "its low RAM is I-RAM";
    EXPECT_EQ(load16(&workRam[0x220]), 0);
}

TEST_F(Sa1, SharesTheBudgetWithTheMainProcessor) {
    release({});
    EXPECT_EQ(runSlices(), 11 - 2); // 24 units: one NOP for free, twelve paid for, and one 2 short
    EXPECT_EQ(sa1Context.pc, 0x8000 + 13);
    EXPECT_EQ(sa1SliceCounter, 1);

    // The store to $3000 ends the slice: pc stands right behind it, though the budget would have
    // gone on into the NOPs.
    release({0xE2, 0x20, 0x8D, 0x00, 0x30}); // SEP, STA $3000
    runSlices();
    EXPECT_EQ(sa1Context.pc, 0x8005);
}

TEST_F(Sa1, WaitsWhereItIsAndRestartsOnlyFromReset) {
    EXPECT_TRUE(sa1Held());
    release({0xE8});
    // INX and twelve NOPs bring pc to $800D. Bit 6 of $2200 then holds the SA-1 and, once cleared,
    // lets it go on from there; bit 5 restarts it at the vector.
    runSlices();
    write(0x2200, {0x40});
    EXPECT_TRUE(sa1Held());
    write(0x2200, {0x00});
    EXPECT_EQ(sa1Context.pc, 0x800D);

    release({0xE8});
    runSlices();
    // X survives the reset, so 2 shows that the INX at $8000 ran a second time.
    EXPECT_EQ(sa1CpuRegisters.x, 2);
}

// A reset through $2200 starts its 65816 as any reset does, whatever mode it ran in.
TEST_F(Sa1, LeavesEachResetInEmulationModeWithNarrowRegisters) {
    // CLC, XCE, REP #$30, SED, LDA #$4321, TCD, PHA, PLB, LDA #$0345, TCS, LDX #$1234, LDY #$5678, LDA #$ABCD, STP
    release({0x18, 0xFB, 0xC2, 0x30, 0xF8, 0xA9, 0x21, 0x43, 0x5B, 0x48, 0xAB, 0xA9, 0x45,
             0x03, 0x1B, 0xA2, 0x34, 0x12, 0xA0, 0x78, 0x56, 0xA9, 0xCD, 0xAB, 0xDB});
    runSlices(3);
    const CpuRegisterBlock& r = sa1CpuRegisters;
    ASSERT_EQ(std::tuple(r.emulation, r.a, r.s, r.d, r.db), std::tuple(false, 0xABCD, 0x0345, 0x4321, 0x21));
    EXPECT_EQ(cpu::Sa1Processor::packedStatus(), 0x8D); // N, D, I, C

    // With a wide accumulator, LDA would swallow the STP as its high byte and run on, so A and pc
    // together prove that M was set.
    place(romBuffer, 0x100, {0xA9, 0x12, 0xDB}); // LDA #$12, STP: two bytes, then STP
    write(0x2203, {0x00, 0x81});
    write(0x2200, {0x20});
    write(0x2200, {0x00});
    EXPECT_TRUE(r.emulation);
    EXPECT_FALSE(cpuRegisters.emulation) << "the main processor keeps its own";
    EXPECT_EQ(cpu::Sa1Processor::packedStatus(), 0xB5) << "N, M, X, I and C";
    EXPECT_EQ(std::tuple(r.x, r.y, r.d, r.db, r.pb), std::tuple(0x34, 0x78, 0, 0, 0));
    // $0345 - 3 is $0342, and emulation mode keeps the stack in page 1, which makes it $0142.
    EXPECT_EQ(r.s, 0x0100 + ((0x0345 - 3) & 0xFF));
    runSlices();
    EXPECT_EQ(r.a, 0xAB12) << "A is kept, and its low byte loaded";
    // STP leaves pc on its own opcode; the checks of hostPc in other tests rely on this too.
    EXPECT_EQ(sa1Context.pc, 0x8102);
}

// It leaves its reset in emulation mode, and still pushes a native frame.
TEST_F(Sa1, TakesOneRequestASliceWithANativeFrameAndHaltsOnBrk) {
    place(iRam, 0x400, {0xE8, 0x40}); // INX, RTI
    place(iRam, 0x500, {0xC8, 0x40}); // INY, RTI
    // The NMI vector is $0500 and the IRQ vector $3400. I-RAM shows at $0000 and again at $3000,
    // so $3400 is the INX at iRam[0x400].
    write(0x2205, {0x00, 0x05, 0x00, 0x34});
    release({0x00});
    // $95 asks for an IRQ (bit 7) and an NMI (bit 4) with message 5. The first slice takes the IRQ
    // alone, so $2301 reads $85 until a later one takes the NMI.
    write(0x2200, {0x95});
    runSlices();
    // From $01FC down: PB, the high and low bytes of pc, then P.
    EXPECT_EQ(read(0x31F9, 4), (Bytes{0x34, 0x00, 0x80, 0x00}));
    EXPECT_EQ(byteAt(0x2301), 0x85);
    EXPECT_EQ(sa1CpuRegisters.y, 0);

    runSlices(3);
    EXPECT_EQ(byteAt(0x2301), 0x95);
    EXPECT_EQ(std::tuple(sa1CpuRegisters.x, sa1CpuRegisters.y, sa1CpuRegisters.s), std::tuple(1, 1, 0x1FC));
    EXPECT_EQ(sa1Context.pc, 0x8000);
    write(0x220B, {0x80});
    EXPECT_EQ(byteAt(0x2301), 0x15);
}

TEST_F(Sa1, IsReleasedAndInterruptedByOneWriteIntoIRamAtItsSecondWindow) {
    place(iRam, 0x100, {0xE8, 0xDB});              // INX, STP
    write(0x2203, {0x00, 0x80, 0, 0, 0x00, 0x31}); // CRV $8000, CIV $3100
    // The SA-1 is still held from the start, so the clear bit 5 releases it while bit 7 asks for
    // the IRQ.
    write(0x2200, {0x80});
    EXPECT_FALSE(sa1Held());
    runSlices();
    EXPECT_EQ(sa1CpuRegisters.x, 1);
    EXPECT_EQ(sa1Context.hostPc(), &iRam[0x101]);
    EXPECT_EQ(byteAt(0x2301), 0x80);
}

TEST_F(Sa1, ShowsWhichMainVectorsItReplacedWithoutAnyRequest) {
    write(0x2209, {0x5A});
    EXPECT_EQ(byteAt(0x2300), 0x5A);
    write(0x2209, {0x20});
    EXPECT_EQ(byteAt(0x2300), 0x00) << "bit 5 has no effect";
}

TEST_F(Sa1, KeepsAnIrqAskedForInResetUntilItIsReleased) {
    place(romBuffer, 0, {0xE8});                   // INX
    place(iRam, 0x400, {0xC8, 0xDB});              // INY, STP
    write(0x2203, {0x00, 0x80, 0, 0, 0x00, 0x04}); // CRV $8000, CIV $0400
    write(0x2200, {0xA0});
    EXPECT_TRUE(sa1Held());
    write(0x2200, {0x00});
    runSlices();
    EXPECT_EQ(read(0x31FA, 3), (Bytes{0x00, 0x80, 0x00})) << "it returns to the reset vector";
    EXPECT_EQ(std::pair(sa1CpuRegisters.x, sa1CpuRegisters.y), (std::pair<u16, u16>(0, 1)));
    EXPECT_EQ(byteAt(0x2301), 0x80);
}

TEST_F(Sa1, ReachesIRamByEveryKindOfJump) {
    // All lead to iRam[0x400], by way of $0400 or $3400. BRL adds $B3FD to $8003, which wraps to
    // $3400; RTS adds 1 to the $33FF that PEA pushed.
    const Bytes jumps[] = {
        {0x4C, 0x00, 0x34},       // JMP
        {0x20, 0x00, 0x04},       // JSR
        {0x22, 0x00, 0x34, 0x00}, // JSL
        {0x82, 0xFD, 0xB3},       // BRL
        {0xF4, 0xFF, 0x33, 0x60}, // PEA, RTS
    };
    for (const Bytes& jump : jumps) {
        release(jump);
        runSlices();
        // I-RAM holds 0 there, which is BRK and halts the SA-1, so hostPc is still at the target
        // after a whole slice.
        EXPECT_EQ(sa1Context.hostPc(), &iRam[0x400]) << +jump[0];
    }
}

TEST_F(Sa1, RunsItsBlockOfBwRamFromItsNextInstructionOnAndThroughAState) {
    constexpr std::size_t block = 0x2000;
    // LDA #6, STA $2225 in block 5 at $6100; then INX, STP there, but INY, STP in block 6.
    place(bwRam, 5 * block + 0x100, {0xA9, 0x06, 0x8D, 0x25, 0x22, 0xE8, 0xDB});
    place(bwRam, 6 * block + 0x105, {0xC8, 0xDB});
    write(0x2224, {0x02, 0x05});
    const Bytes saved = state();
    resetSa1();
    readSa1State(saved);
    // The full address is added to what window() gives: $7000 is $1000 into the window at $6000,
    // so it lands 0x1000 into block 2.
    EXPECT_EQ(cpu::MainCpu::window(0x80, 0x7000) + 0x7000, &bwRam[2 * block + 0x1000]);

    release({0x4C, 0x00, 0x61}); // JMP $6100
    runSlices();
    // LDA and STA fill $6100-$6104, so $6105 is fetched after the change of block and finds INY
    // instead of INX.
    EXPECT_EQ(std::pair(sa1CpuRegisters.x, sa1CpuRegisters.y), (std::pair<u16, u16>(0, 1)));
    EXPECT_EQ(sa1Context.hostPc(), &bwRam[6 * block + 0x106]);
    EXPECT_EQ(cpu::MainCpu::window(0x80, 0x7000) + 0x7000, &bwRam[2 * block + 0x1000]) << "the other one stays";

    const Bytes running = state();
    resetSa1();
    readSa1State(running);
    EXPECT_EQ(sa1Context.hostPc(), &bwRam[6 * block + 0x106]);
}

// Its window at $6000 is BW-RAM block 0; at $8000 the code that ran past its end reads on in BW-RAM until the line's
// end, and from there on runs the ROM that a data read of $8000 shows.
TEST_F(Sa1, TakesCodeThatRanPastItsWindowToWhatItsAddressShowsAtTheLineEnd) {
    place(romBuffer, 0, {0xE8, 0x80, 0xFD});              // $8000: INX, BRA back
    place(romBuffer, 0x100, {0x4C, 0xFE, 0x7F});          // $8100: JMP $7FFE
    place(bwRam, 0x1FFE, {0xEA, 0xEA, 0xC8, 0x80, 0xFD}); // NOP, NOP, then INY, BRA back past the window
    write(0x2203, {0x00, 0x81});
    write(0x2200, {0x20});
    write(0x2200, {0x00});
    // BRA is relative and moves the same code pointer, so the loop at INY cannot leave BW-RAM by
    // itself.
    runSlices(4);
    EXPECT_EQ(sa1CpuRegisters.x, 0);
    EXPECT_GT(sa1CpuRegisters.y, 0);
    chooseCodeWindowAtLineEnd();
    const u16 y = sa1CpuRegisters.y;
    runSlices(4);
    EXPECT_GT(sa1CpuRegisters.x, 0);
    EXPECT_EQ(sa1CpuRegisters.y, y);
}

// CXB maps banks $00-$1F (with bit 7 set) and $C0-$CF to a megabyte of ROM; code running there goes on in it.
TEST_F(Sa1, BothProcessorsRunOnInTheRomThatABankWriteMapsUnderThem) {
    cpu::Processor<cpu::MainCpu>::jump(0x00, 0x8123);
    cpu::Sa1Processor::jump(0xC0, 0x4567);
    write(0x2220, {0x82});
    // $00:8123 is 0x0123 into its megabyte, as bank $00 shows ROM from $8000 up, while $C0:4567 is
    // 0x4567 into it.
    EXPECT_EQ(cpuContext.hostPc(), romBufferPointer + 2 * megabyte + 0x0123);
    EXPECT_EQ(sa1Context.hostPc(), romBufferPointer + 2 * megabyte + 0x4567);
}

TEST_F(Sa1, HandsItsIrqsOverWhenTheMainProcessorCanTakeThem) {
    write(0x2209, {0x83});
    write(0x2230, {0x10});
    write(0x2236, {0x00});
    write(0x2201, {0xA0});
    EXPECT_FALSE(handOffSa1Interrupts()) << "I is set";
    cpuContext.liveStatus &= ~Status::irqDisable;
    // With both enables off, $2300 shows the message alone and not the two requests that wait.
    write(0x2201, {0x00});
    EXPECT_FALSE(handOffSa1Interrupts());
    EXPECT_EQ(byteAt(0x2300), 0x03);

    write(0x2201, {0xA0});
    // Each call hands over one request: first the one from $2209, bit 7, then the DMA's, bit 5.
    EXPECT_TRUE(handOffSa1Interrupts());
    EXPECT_EQ(byteAt(0x2300), 0x83);
    EXPECT_TRUE(handOffSa1Interrupts());
    EXPECT_EQ(byteAt(0x2300), 0xA3);

    write(0x2209, {0x80});
    EXPECT_FALSE(handOffSa1DmaInterrupt());
    // This withdraws the request just made through $2209 before it could be handed over.
    write(0x2202, {0xA0});
    EXPECT_FALSE(handOffSa1Interrupts());
    EXPECT_EQ(byteAt(0x2300), 0x00);
}

TEST_F(Sa1, ReplacesTheMainVectorsUntilAResetAndAgainFromAState) {
    write(0x220C, {0x11, 0x11, 0x22, 0x22});
    write(0x2209, {0x40});
    // Bit 6 replaces the IRQ vector alone, so the NMI's is still the ROM's $FFFF.
    EXPECT_EQ(std::pair(interruptVectors.activeNmi, interruptVectors.activeIrq), (std::pair<u16, u16>(0xFFFF, 0x2222)));
    const Bytes saved = state();
    resetSa1();
    EXPECT_EQ(interruptVectors.activeIrq, 0xFFFF);
    readSa1State(saved);
    EXPECT_EQ(interruptVectors.activeIrq, 0x2222);
}

// The cartridge answers for $00:FFEA-$FFEF whatever the main processor reads them for; the SA-1 still reads its ROM.
TEST_F(Sa1, ShowsItsVectorsToEveryReadOfTheMainProcessor) {
    place(romBuffer, 0x7FEA, {0x33, 0x44, 0, 0, 0x11, 0x22, 0x00});
    place(romBuffer, 0x207FEE, {0x11, 0x22}); // bank $80 shows the image's second 2 MB
    write(0x220C, {0xBC, 0x9A, 0x78, 0x56});  // SNV $9ABC, SIV $5678
    write(0x2209, {0x40});
    EXPECT_EQ(readBusWord(0, 0xFFEE), 0x5678);
    // The replacement goes byte by byte: $FFED is a 0 from the ROM and $FFEE the low byte of
    // $5678, which gives $7800.
    EXPECT_EQ(readBusWord(0, 0xFFED), 0x7800);
    EXPECT_EQ(readBusWord(0, 0xFFEF), 0x0056);
    EXPECT_EQ(readBusWord(0, 0xFFEA), 0x4433);
    EXPECT_EQ(readBusWord(0x80, 0xFFEE), 0x2211) << "bank $00 only";

    place(romBuffer, 0x100, {0x6C, 0xEE, 0xFF}); // JMP ($FFEE), whose pointer is read from bank $00
    cpu::Processor<cpu::MainCpu>::jump(0, 0x8100);
    stepOpcode();
    EXPECT_EQ(cpuContext.pc, 0x5678);

    // Makes bus reads count as the SA-1's, so it has to be cleared again before the main
    // processor's next access.
    sa1Running = true;
    EXPECT_EQ(readBusWord(0, 0xFFEE), 0x2211);
    sa1Running = false;

    write(0x220E, {0x9A});
    EXPECT_EQ(readBusWord(0, 0xFFEE), 0x569A);
    EXPECT_EQ(interruptVectors.activeIrq, 0x569A) << "the vector fetch sees the same";

    write(0x2209, {0x10});
    EXPECT_EQ(std::pair(readBusWord(0, 0xFFEA), readBusWord(0, 0xFFEE)), (std::pair<u16, u16>(0x9ABC, 0x2211)));
    write(0x2209, {0x00});
    EXPECT_EQ(std::pair(readBusWord(0, 0xFFEA), readBusWord(0, 0xFFEE)), (std::pair<u16, u16>(0x4433, 0x2211)));
}

TEST_F(Sa1, IsNotRunWhileItWaitsUnlessARequestIsPending) {
    // Each loop loads a value and branches back while it is 0. The units are what a skipped slice
    // leaves to the main processor, before its debt of 1 is taken off.
    const struct {
        Bytes loop;
        u8 units;
    } waits[] = {{{0xA5, 0x00, 0xF0, 0xFC}, 22},
                 {{0xA5, 0x4B, 0xF0, 0xFC}, 15},
                 {{0xAD, 0xA4, 0x72, 0xF0, 0xFB}, 15},
                 {{0xAD, 0x72, 0x30, 0xF0, 0xFB}, 15}};
    // BW-RAM starts as 0xFF, which would end the third loop.
    write(0x72A4, {0, 0});
    write(0x2205, {0x00, 0x90});
    for (const auto& [loop, units] : waits) {
        resetSa1();
        release(loop);
        detectSa1WaitLoops();
        EXPECT_EQ(runSlices(), units - 1);
        // A skipped slice counts as 2 and an ordinary one as 1; other tests tell them apart by
        // this.
        EXPECT_EQ(sa1SliceCounter, 2);
        write(0x2200, {0x10});
        runSlices();
        EXPECT_GT(sa1Context.pc, 0x9000);
    }
}

TEST_F(Sa1, IsFoundWaitingAtTheKnownPlacesOfTheImage) {
    const auto isSkippedAt = [](u16 offset) {
        sa1Context.pc = 0x8000 + offset;
        sa1SliceCounter = 0;
        detectSa1WaitLoops();
        runSlices();
        return sa1SliceCounter == 2;
    };
    release({});
    EXPECT_FALSE(isSkippedAt(0x83) || isSkippedAt(0xC93) || isSkippedAt(0x4E5));

    write(0x30A0, {0xBF, 0x80});
    write(0x300E, {0x00, 0x80});
    place(romBuffer, 0x4E5, {0xEE, 0x2E, 0x60, 0x80});
    for (const u16 offset : {0x83, 0x97, 0xC93, 0xC9B, 0xCB8, 0xCC0, 0x4E5})
        EXPECT_TRUE(isSkippedAt(offset)) << offset;
    // These lie one byte before or behind the places accepted above.
    for (const u16 offset : {0x82, 0x98, 0xC9C, 0xCC1})
        EXPECT_FALSE(isSkippedAt(offset)) << offset;
    // The count started at $FFFF, since BW-RAM is filled with 0xFF, and four more wrap it to 3.
    EXPECT_EQ(load16(&bwRam[0x2E]), 0x0003) << "the skipped loop's count has gone on by 4";
}

TEST_F(Sa1, GetsLongSlicesWhileTheMainProcessorWaitsForIt) {
    release({});
    cpuProgramCounter = 0x8A57;
    loadRunContext();
    detectSa1WaitLoops();
    EXPECT_EQ(runSlices(), 18);
    cpuContext.pc = 0x8A5A;
    runSlices(2); // the first of them notices
    // A long slice runs 63 NOPs and counts as 4. The one that notices the main processor's move is
    // still long; the next is back to 13 NOPs and a count of 1.
    EXPECT_EQ(sa1Context.pc, 0x8000 + 63 + 63 + 13);
    EXPECT_EQ(sa1SliceCounter, 4 + 4 + 1);
}

TEST_F(Sa1, KnowsTheMainProcessorsWaitLoopsInWorkRam) {
    const auto waitsAt = [](u32 offset) {
        resetSa1();
        release({});
        // Bit 16 of the offset picks the half of work RAM: 0x1F7C6 is $F7C6 in the second.
        cpuContext.currentBankBase = &workRam[offset & bankSize];
        cpuContext.pc = offset;
        detectSa1WaitLoops();
        runSlices();
        return sa1SliceCounter == 4;
    };
    EXPECT_FALSE(waitsAt(0x14));
    place(workRam, 0x14, {0x2C, 0x00, 0x23, 0xF0}); // BIT $2300, BEQ
    for (const auto& [first, last] : {std::pair{0x14, 0x1C}, {0x224, 0x22E}, {0x1F7C6, 0x1F7CC}}) {
        EXPECT_TRUE(waitsAt(first) && waitsAt(last)) << first;
        EXPECT_FALSE(waitsAt(first - 1) || waitsAt(last + 1)) << first;
    }
}

TEST_F(Sa1, RunsItsHandlerInBinaryAndYieldsAtItsEndToAnIdleMainProcessor) {
    // 9 + 1 is $0A in binary but $10 in decimal, so the sum shows that D was clear in the handler.
    // RTI brings it back.
    place(iRam, 0x400, {0xA9, 0x09, 0x69, 0x01, 0x40}); // LDA #9, ADC #1, RTI
    write(0x2207, {0x00, 0x04});
    release({0xF8}); // SED
    runSlices();
    const u16 interrupted = sa1Context.pc;
    // Without the flag for a running main processor the slice ends at RTI; otherwise pc would move
    // on through the NOPs.
    schedulerFlags = 0;
    write(0x2200, {0x80});
    runSlices();
    EXPECT_EQ(sa1CpuRegisters.a, 0x000A);
    EXPECT_EQ(sa1Context.pc, interrupted);
    EXPECT_TRUE(sa1Context.liveStatus & Status::decimal);

    std::ignore = state();
    EXPECT_EQ(schedulerFlags, SchedulerFlag::mainCpuRuns) << "as after loading that state";
}

TEST_F(Sa1, MapsRomBlocksUntilAReset) {
    romBuffer[0x108000] = 0x11;
    romBuffer[0x308000] = 0x33;
    // Bit 7 is clear in $2220, so bank $C0 moves to megabyte 1 and bank $01 stays. It is set in
    // $2221, so bank $21 moves too, to 0x308000.
    write(0x2220, {0x01, 0x83, 0x07});
    EXPECT_EQ(byteAt(0xC08000), 0x11);
    EXPECT_EQ(byteAt(0x018000), 0xFF);
    EXPECT_EQ(byteAt(0x218000), 0x33);
    EXPECT_EQ(readBusWord(0xEF, 0xFFFF), 0xFFFF);
    resetSa1();
    EXPECT_EQ(byteAt(0x218000), 0x11);
    EXPECT_EQ(byteAt(0xC00000), nop);
}

// The chip's address lines repeat an image through all that the bank registers map: each offset modulo its size,
// rounded up to a power of two.
TEST_F(Sa1, RepeatsASmallImageThroughEveryBankThatItsRegistersMap) {
    const struct {
        u32 blocks;                                 // of 32 KB
        std::vector<std::pair<u32, u32>> addresses; // from the bus to the image
    } images[] = {
        {1,
         {{0x00FFD5, 0x7FD5},
          {0x80FFD5, 0x7FD5},
          {0xBF8001, 0x0001},
          {0xC07FD5, 0x7FD5},
          {0xC0FFD5, 0x7FD5},
          {0xFF1234, 0x1234}}},
        {3, {{0x218000, 0x8000}, {0x838000, 0x18000}, {0xC1FFFF, 0x1FFFF}, {0xC20001, 0x0001}, {0xE3C000, 0x1C000}}},
    };
    for (const auto& [blocks, addresses] : images) {
        Bytes image(blocks * 0x8000);
        // i * 7 repeats every 256 bytes, so the block's number is added to tell the 32 KB blocks
        // apart.
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = i * 7 + i / 0x8000;
        Cartridge kind = sa1Cartridge;
        kind.romBlockCount = blocks;
        insertBareCartridge(kind, image);
        // Three blocks are 96 KB and count as 128 KB: $C2:0001 is 0x20001 and wraps to 1, while
        // $83:8000 comes to 0x18000, behind the image, and reads 0xFF.
        for (const auto& [address, offset] : addresses)
            EXPECT_EQ(byteAt(address), offset < image.size() ? image[offset] : 0xFF) << std::hex << address;
    }
    EXPECT_EQ(byteAt(0xC38000), 0xFF) << "the image's end rounded up to 128 KB";

    romBuffer[0x11] = 0xE8; // INX, STP: the SA-1 jumps to $80:8011 and the image's first 32 KB runs there
    romBuffer[0x12] = 0xDB;
    release({0x5C, 0x11, 0x80, 0x80}); // JML $808011
    runSlices();
    EXPECT_EQ(sa1CpuRegisters.x, 1);
    EXPECT_EQ(sa1Context.hostPc(), &romBuffer[0x12]);
}

// A transfer from ROM takes its bytes where a data read finds them, also in the half of a bank $C0-$FF below $8000
// that repeats a 32 KB image.
TEST_F(Sa1, CopiesByDmaFromEitherHalfOfABankThatRepeatsASmallImage) {
    Bytes image(0x8000);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = i * 7 + 3;
    Cartridge kind = sa1Cartridge;
    kind.romBlockCount = 1;
    insertBareCartridge(kind, image);
    for (const u32 source : {0xC01234, 0xC09234, 0xFF7FFC}) {
        SCOPED_TRACE(testing::Message() << std::hex << source);
        write(0x2238, {4, 0});
        write(0x2230, {0x00, 0, u8(source), u8(source >> 8), u8(source >> 16)});
        write(0x2235, {0x00, 0x34}); // to I-RAM at $3400
        const std::size_t offset = source % 0x8000;
        EXPECT_EQ(read(0x3400, 4), Bytes(image.begin() + offset, image.begin() + offset + 4));
    }
}

TEST_F(Sa1, HasItsOwnViewOfTheSystemBanks) {
    // In blocks of 8 KB, $21 for the main processor starts at 0x42000, which is $44:2000, and $1F
    // for the SA-1 ends at 0x3FFFF, which is $43:FFFF.
    write(0x2224, {0x21, 0x1F});
    write(0x6000, {0x77});
    write(0x1000, {0x55});
    // CLC, XCE, REP #$20, LDA #$1234, STA $0100, STA $7FFF, STA $1000, LDA $1000, STP
    release({0x18, 0xFB, 0xC2, 0x20, 0xA9, 0x34, 0x12, 0x8D, 0x00, 0x01,
             0x8D, 0xFF, 0x7F, 0x8D, 0x00, 0x10, 0xAD, 0x00, 0x10, 0xDB});
    runSlices();
    EXPECT_EQ(sa1CpuRegisters.a, 0);
    EXPECT_EQ(read(0x3100, 2), (Bytes{0x34, 0x12}));
    EXPECT_EQ(byteAt(0x0100), 0);
    EXPECT_EQ(byteAt(0x1000), 0x55);
    EXPECT_EQ(byteAt(0x442000), 0x77);
    EXPECT_EQ(readBusWord(0x43, 0xFFFF), 0x1234);
    // The word stored at $7FFF began on the last byte of block $1F, and its high byte wrapped to
    // the start of BW-RAM.
    EXPECT_EQ(bwRam[0], 0x12);
}

TEST_F(Sa1, ShowsBwRamAsPixels) {
    write(0x400000, {0b11'10'01'00, 0xA5});
    write(0x600000, {0xFF});
    EXPECT_EQ(read(0x680000, 4), (Bytes{0x4, 0xE, 0x5, 0xA}));
    write(0x223F, {0x80});
    EXPECT_EQ(read(0x600000, 4), (Bytes{0, 1, 2, 3}));
    // Pixel 3 is the top two bits of the first byte, 3, and pixel 4 the lowest two of $A5, 1.
    EXPECT_EQ(readBusWord(0x60, 3), 0x0103);
    EXPECT_EQ(readBusWord(0x6F, 0xFFFF), 0x0003);
}

TEST_F(Sa1, CopiesByDmaInsideEachMemory) {
    const auto transfer = [](u8 control, u32 source, u32 destination, u8 length) {
        write(0x2238, {length, 0});
        write(0x2230, {control, 0, u8(source), u8(source >> 8), u8(source >> 16)});
        // All three bytes are written, so the transfer starts whether $2236 sets it off, for
        // I-RAM, or $2237, for BW-RAM.
        write(0x2235, {u8(destination), u8(destination >> 8), u8(destination >> 16)});
    };
    place(romBuffer, 0, {1, 2, 3, 4});
    transfer(0x00, 0x008000, 0x0037FE, 4);
    EXPECT_EQ(read(0x37FE, 2), (Bytes{1, 2}));
    EXPECT_EQ(read(0x3000, 3), (Bytes{3, 4, 0}));

    transfer(0x06, 0x0007FF, 0x07FFFF, 3);
    EXPECT_EQ(bwRam.back(), 2);
    EXPECT_EQ(read(0x400000, 3), (Bytes{3, 4, 0xFF}));

    // The ranges overlap: copying upwards byte by byte spreads the first 3 over the three places
    // after it.
    transfer(0x07, 0x400000, 0x400001, 3);
    EXPECT_EQ(read(0x400000, 5), (Bytes{3, 3, 3, 3, 0xFF}));

    // The source wraps from the ROM's last byte to its first, 1. The two transfers after it move
    // nothing, so $3102 stays 0.
    transfer(0x00, 0xFFFFFF, 0x000100, 2);
    transfer(0x10, 0x008000, 0x000102, 2);
    transfer(0x00, 0x008000, 0x000102, 0);
    EXPECT_EQ(read(0x3100, 3), (Bytes{0xFF, 1, 0}));
}

TEST_F(Sa1, StartsEachKindOfTransferAtItsOwnByteOfTheDestination) {
    // 251 is odd, so the pattern does not line up with pages or banks, and a copy from the wrong
    // one shows.
    for (std::size_t i = 0; i < 0x10000; ++i)
        romBuffer[0x100000 + i] = i % 251;
    write(0x2220, {0x01}); // bank $C0 shows the ROM's second megabyte
    write(0x2232, {0x00, 0x00, 0xC0});

    write(0x2238, {4, 0});
    write(0x2230, {0x00});
    write(0x2235, {0x00, 0x34});
    EXPECT_EQ(read(0x3400, 5), (Bytes{0, 1, 2, 3, 0}));
    write(0x2235, {0x10});
    write(0x2237, {0x00});
    EXPECT_EQ(byteAt(0x3410), 0) << "$2237 starts no I-RAM transfer";

    write(0x2230, {0x04});
    write(0x2235, {0x00, 0x10});
    EXPECT_EQ(byteAt(0x401000), 0xFF) << "$2236 starts no BW-RAM transfer";
    write(0x2237, {0x04});
    EXPECT_EQ(read(0x401000, 5), (Bytes{0, 1, 2, 3, 0xFF}));

    write(0x2230, {0x14});
    write(0x2235, {0x00, 0x20, 0x00});
    EXPECT_EQ(byteAt(0x402000), 0xFF) << "a character conversion moves nothing";

    // 65535 bytes end at $40:FFFE, so $40:FFFF keeps its 0xFF.
    write(0x2238, {0xFF, 0xFF});
    write(0x2230, {0x04});
    write(0x2235, {0x00, 0x00, 0x00});
    EXPECT_EQ(read(0x40FFFD, 3), (Bytes{0xFFFD % 251, 0xFFFE % 251, 0xFF}));
}

TEST_F(Sa1, MultipliesDividesAndSums) {
    // Leaves $2250 alone, because the write that selects summing again clears the sum.
    constexpr int goOn = -1;
    const struct {
        int control;
        u16 a, b;
        Bytes resultAndOverflow;
    } steps[] = {
        {0, 0xFFFF, 2, {0xFE, 0xFF, 0xFF, 0xFF, 0, 0}},
        {0, 0x8000, 0x8000, {0, 0, 0, 0x40, 0, 0}},
        {1, 0xFFF9, 2, {0xFD, 0xFF, 0xFF, 0xFF, 0, 0}},
        {1, 7, 0xFFFF, {0, 0, 7, 0, 0, 0}},
        {1, 7, 0, {0, 0, 0, 0, 0, 0}},
        {3, 0x7FFF, 0x7FFF, {0x01, 0, 0xFF, 0x3F, 0, 0}},
        {goOn, 0x7FFF, 0x7FFF, {0x02, 0, 0xFE, 0x7F, 0, 0}},
        {goOn, 0xFFFF, 2, {0, 0, 0xFE, 0x7F, 0, 0}},
        {2, 0xFFFF, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80}},
        {goOn, 1, 1, {0, 0, 0, 0, 0, 0x80}},
        {goOn, 0xFFFF, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80}},
        {0, 2, 3, {6, 0, 0, 0, 0xFF, 0x80}},
    };
    // Quotients round towards zero: -7 / 2 is -3, remainder -1. The divisor is unsigned, and
    // dividing by 0 gives 0 and 0. A product fills four bytes, so the last step still shows the
    // sum's fifth byte and its overflow.
    for (const auto& [control, a, b, wanted] : steps) {
        if (control != goOn)
            write(0x2250, {u8(control)});
        writeBusWord(0, 0x2251, a);
        writeBusWord(0, 0x2253, b);
        EXPECT_EQ(read(0x2306, 6), wanted) << control << ": " << a << ", " << b;
    }
}

TEST_F(Sa1, ReadsCountersAndRomWords) {
    sa1SliceCounter = 9;
    lineBudget = 5;
    scheduler.currentScanline = 0x105;
    EXPECT_EQ(read(0x2302, 4), (Bytes{41, 1, 5, 1}));
    // $2212-$2215 hold 0x11234, which reads back in two parts: the low nine bits, 0x034, and the
    // nine above them, 0x089.
    write(0x2210, {0x80, 0, 0x34, 0x12, 0x01, 0x00});
    EXPECT_EQ(read(0x2302, 4), (Bytes{0x34, 0, 0x89, 0}));
    write(0x2212, {0xFF, 0xFF, 0x03, 0x00});
    EXPECT_EQ(read(0x2302, 4), (Bytes{0xFF, 1, 0xFF, 1}));

    place(romBuffer, 0x11234, {0xAB, 0xCD});
    write(0x2259, {0x34, 0x12, 0xC1});
    EXPECT_EQ(read(0x230C, 3), (Bytes{0xAB, 0xCD, 0x10}));
}

TEST_F(Sa1, SavesItsFieldsAtTheirOffsets) {
    write(0x2224, {0x01, 0x02});
    write(0x2221, {0x85});
    write(0x37FF, {0x5A});
    release({0x38, 0xA2, 0x34, 0xDB}); // SEC, LDX #$34, STP
    runSlices();
    Bytes block = state();
    // Window bases are stored less $6000: 0x3FC000 + $6000 is $40:2000, block 1, and 0x3FE000
    // leads to block 2. Likewise 0xFFFF8000 + $8000 wraps to 0, the ROM offset of the code.
    const std::pair<std::size_t, u32> fields[] = {
        {0x008, 0},      {0x00C, 0x8000},     {0x01C, 0x3FC000},   {0x04C, 0},
        {0x070, 1},      {0x074, 0x03028500}, {0x254, 0x34},       {0x268, 0x1FC},
        {0x26C, 0x35},   {0x270, 1},          {0x274, 0xFFFF8000}, {0x278, 0x3FE000},
        {0x27C, 0x8003}, {0x290, 23},         {0x2AC, 0x3FC000},   {0xAB1, 0x005A0000},
    };
    for (const auto& [offset, value] : fields)
        EXPECT_EQ(load32(&block[offset]), value) << std::hex << offset;

    resetSa1();
    readSa1State(block);
    // Both blocks began with the same filling, so bytes that are never written compare equal too.
    EXPECT_EQ(state(), block);
    EXPECT_EQ(sa1Context.hostPc(), &romBuffer[3]);

    release({0x4C, 0x00, 0x34});
    runSlices();
    block = state();
    EXPECT_EQ(block[0x04C], 2);
    EXPECT_EQ(load32(&block[0x274]), 0u);
}

TEST_F(Sa1, RunsRandomCodeFromRandomStatesInsideTheArena) {
    std::mt19937 random(11);
    // std::ref keeps one generator going; a copy would give the same bytes at each call.
    const auto scramble = [&random](ByteSpan bytes) { std::ranges::generate(bytes, std::ref(random)); };
    scramble(romBuffer.first(256 * kilobyte));
    Bytes block(sa1StateSize);
    for (int round = 0; round < 2000; ++round) {
        scramble(block);
        // Some fields must stay plausible: this one says what memory the code runs from, 0 for ROM
        // and 2 for I-RAM among others.
        block[0x04C] %= 4;
        block[0x070] = 1;
        readSa1State(block);
        const auto offset = sa1Context.currentBankBase - arena::bytes;
        // The bank needs room on both sides, 2 bytes below and 4 above, for accesses that reach
        // over its ends.
        ASSERT_TRUE(offset >= 2 && offset + bankSize + 4 <= arena::size);
        ASSERT_LE(std::max(sa1.sa1BwRamWindow, sa1.snesBwRamWindow) + 0x2000, bwRam.size());
        write(0x2236, {u8(random()), u8(random())});
        detectSa1WaitLoops();
        runSlices(20);
    }
}

} // namespace
} // namespace tavro::test
