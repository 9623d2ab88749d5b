/*
 * Recognises wait loops of games by comparing the code at a processor's program counter with known
 * bytes or address ranges, in several cases together with the memory that the loop polls.
 * `detectSa1WaitLoops` leaves its findings in `sa1Waits`; `unitsForWaitingSa1` reads the SA-1 flag
 * from there and adds tests of its own. The flag is worked out anew at each detection, so until
 * the next one it can outlast a change of the polled value.
 */
#include "chips/sa1/wait_loops.h"

#include "chips/sa1/sa1_state.h"

namespace tavro {
namespace {

using Code = std::array<u8, 4>;

constexpr Code waitOnDirect00{0xA5, 0x00, 0xF0, 0xFC}; // LDA $00, BEQ back
constexpr Code waitOnDirect4B{0xA5, 0x4B, 0xF0, 0xFC}; // LDA $4B, BEQ back
// Only the opcode of the branch is compared, since its distance would be a fifth byte.
constexpr Code waitOn72A4{0xAD, 0xA4, 0x72, 0xF0};     // LDA $72A4, BEQ
constexpr Code waitOn3072{0xAD, 0x72, 0x30, 0xF0};     // LDA $3072, BEQ
constexpr Code countIn602E{0xEE, 0x2E, 0x60, 0x80};    // INC $602E, BRA
constexpr Code waitOnStatus{0x2C, 0x00, 0x23, 0xF0};   // BIT $2300, BEQ

bool holds(const u8* place, const Code& code) { return load32(place) == std::bit_cast<u32>(code); }
bool sa1IsAt(const Code& code) { return holds(sa1Context.hostPc(), code); }
// The second place is that of the BEQ, two bytes on, after a two-byte LDA.
bool sa1IsIn(const Code& loop) { return sa1IsAt(loop) || holds(sa1Context.hostPc() - 2, loop); }

constexpr CodeRange rangeOf(ByteView memory, std::size_t first, std::size_t last) {
    return {memory.data() + first, memory.data() + last};
}

bool sa1IsInRom(std::size_t first, std::size_t last) {
    return rangeOf(romBuffer, first, last).contains(sa1Context.hostPc());
}

u16 iRamWord(std::size_t offset) { return load16(&iRam[offset]); }
u8* inSa1Window(u16 address) { return &bwRam[sa1.sa1BwRamWindow + address % bwRamBlockSize]; }

bool sa1WaitsThisLine() {
    // This case also writes: each detection moves the 16-bit count on by 4.
    if (sa1IsAt(countIn602E) && sa1IsInRom(0x4E5, 0x4E8)) {
        // The game wants to see the count go on.
        store16(inSa1Window(0x602E), load16(inSa1Window(0x602E)) + 4);
        return true;
    }
    return (iRamWord(0xA0) == 0x80BF && iRamWord(0x20) == 0 && sa1IsInRom(0x83, 0x97)) ||
           (sa1IsIn(waitOnDirect4B) && iRam[0x4B] == 0) ||
           (iRamWord(0x0A) < 0x8000 && iRamWord(0x0E) >= 0x8000 &&
            (sa1IsInRom(0xC93, 0xC9B) || sa1IsInRom(0xCB8, 0xCC0)));
}

// Without a match both fields keep their values; after several, the last one stands.
void noteIfMainCpuIsIn(CodeRange loop) {
    if (loop.contains(cpuContext.hostPc())) {
        sa1Waits.sa1PcRangeRun = true;
        sa1Waits.mainLoop = loop;
    }
}

} // namespace

u8 unitsForWaitingSa1() {
    constexpr u8 longTurn = 22, shortTurn = 15;
    // Tested first, so this loop gets 22 units even when the flag is set.
    if (iRam[0x00] == 0 && sa1IsIn(waitOnDirect00))
        return longTurn;
    const bool waits = sa1Waits.sa1IdleSkipFlag || (sa1IsAt(waitOn72A4) && load16(inSa1Window(0x72A4)) == 0) ||
                       (sa1IsAt(waitOn3072) && iRam[0x72] == 0);
    return waits ? shortTurn : 0;
}

void detectSa1WaitLoops() {
    sa1Waits.sa1IdleSkipFlag = sa1WaitsThisLine();

    noteIfMainCpuIsIn(rangeOf(workRam, 0x224, 0x22E));
    noteIfMainCpuIsIn(rangeOf(workRam, 0x1F7C6, 0x1F7CC));
    // Work RAM can hold other code, so this range counts only while the loop's bytes are there.
    if (holds(&workRam[0x14], waitOnStatus))
        noteIfMainCpuIsIn(rangeOf(workRam, 0x14, 0x1C));
    noteIfMainCpuIsIn(rangeOf(romBuffer, 0xA56, 0xA59));
}

} // namespace tavro
