/*
 * Detects a game that spins in a short wait loop and stops running the main CPU for it.
 * `sampleIdleWait` collects program positions until enough samples agree on a narrow window.
 * `testIdleWait` then checks at a chosen line whether the CPU is inside that window, and clears
 * the scheduler's flag if so. Both work on the shared `idleWaitDetector`, and a miss in the test
 * makes the next sample start over.
 */
#include "core/scheduler/idle_wait.h"

#include "core/cpu/sound_interleave.h"
#include "core/io/io_state.h"
#include "core/scheduler/scheduler.h"

#include <algorithm>
#include <limits>

namespace tavro {
namespace {

constexpr std::uintptr_t widestWaitLoop = 10; // bytes
constexpr u8 thresholdStep = 10;              // lines

// A loop that counts, shifts or pushes does some work, a random number generator's for one.
constexpr auto idleOpcodeTable = [] {
    // True bars the opcode from counting as idle, even when it lies inside the window.
    std::array<bool, 256> doesWork{};
    for (const u8 opcode :
         {0x00, 0x02, 0x06, 0x08, 0x0A, 0x0B, 0x16, 0x1A, 0x1E, 0x26, 0x28, 0x2A, 0x2B, 0x2E, 0x36, 0x3A, 0x3E,
          0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4D, 0x4E, 0x4F, 0x51, 0x52, 0x53, 0x55, 0x56, 0x57, 0x59,
          0x5A, 0x5E, 0x61, 0x63, 0x65, 0x66, 0x67, 0x69, 0x6A, 0x6D, 0x6E, 0x6F, 0x71, 0x72, 0x73, 0x75, 0x76,
          0x77, 0x79, 0x7D, 0x7E, 0x7F, 0x88, 0xC6, 0xC8, 0xCA, 0xCE, 0xD6, 0xDE, 0xE1, 0xE3, 0xE5, 0xE6, 0xE7,
          0xE8, 0xE9, 0xED, 0xEE, 0xEF, 0xF1, 0xF2, 0xF3, 0xF5, 0xF6, 0xF7, 0xF9, 0xFD, 0xFE, 0xFF})
        doesWork[opcode] = true;
    return doesWork;
}();

IdleWaitDetector& detector = idleWaitDetector;

std::uintptr_t positionOf(const u8* pc) { return reinterpret_cast<std::uintptr_t>(pc); }
bool inWindow(const u8* pc) { return positionOf(pc) >= detector.idlePcLow && positionOf(pc) <= detector.idlePcHigh; }

} // namespace

void sampleIdleWait(const u8* pc) {
    if (detector.idleState == IdleState::missed)
        detector.idleNmiSamples = 0;
    detector.idleState = IdleState::searching;

    if (detector.idleNmiSamples == 0) {
        // The first sample only opens a new search, and its position is not recorded. The low
        // bound starts at the highest value so that the next position replaces it.
        detector = {.idlePcLow = std::numeric_limits<std::uintptr_t>::max(),
                    .idleNmiSamples = 1,
                    .idleThresholdLine = static_cast<u8>(io.lastVisibleLine - 2)};
    } else if (detector.idleNmiSamples < samplesWhenArmed) {
        detector.idlePcLow = std::min(detector.idlePcLow, positionOf(pc));
        detector.idlePcHigh = std::max(detector.idlePcHigh, positionOf(pc));
        ++detector.idleNmiSamples;
    } else if (detector.idlePcHigh - detector.idlePcLow > widestWaitLoop || !inWindow(pc)) {
        detector.idleNmiSamples = 0;
    }
}

// Each hit moves the next frame's test up the picture, until it finds the game still at work.
void testIdleWait(const u8* pc) {
    if (!idleWaitTestDue(scheduler.currentScanline))
        return;

    if (!inWindow(pc)) {
        ++detector.idleThresholdLine;
        detector.idleState = IdleState::missed;
        return;
    }
    // From 45 the line goes to 35, 25 and 15, then stays. Nothing under 20 is lowered, so the
    // subtraction cannot go below 10.
    if (detector.idleThresholdLine >= 2 * thresholdStep)
        detector.idleThresholdLine -= thresholdStep;
    // A position inside the window is not enough: an opcode that does work ends this search, and
    // the CPU keeps running.
    if (idleOpcodeTable[*pc]) {
        detector.idleNmiSamples = 0;
    } else {
        detector.idleState = IdleState::idle;
        schedulerFlags &= ~SchedulerFlag::mainCpuRuns;
    }
}

} // namespace tavro
