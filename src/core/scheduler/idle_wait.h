// Most games spend the end of each frame in a short loop that waits for the NMI. The scheduler learns where that
// loop is, and gives a game that it finds there only one instruction a line.
#pragma once

#include "base/types.h"

namespace tavro {

enum class IdleState : u8 { searching, missed, idle }; // in this frame

// Its default value is that of a machine just reset.
struct IdleWaitDetector {
    std::uintptr_t idlePcLow = 0; // the window of code positions at which NMIs have come
    std::uintptr_t idlePcHigh = 0;
    u8 idleNmiSamples = 0;
    u8 idleThresholdLine = 224; // the first line on which the game is looked for
    IdleState idleState = IdleState::searching;
};

inline IdleWaitDetector idleWaitDetector;

// Learns from the place at which an NMI interrupts the game.
void sampleIdleWait(const u8* pc);

// The test of a visible line: takes the main CPU off the lines if it is in its wait loop.
void testIdleWait(const u8* pc);

// The NMIs that it takes to learn where the loop is.
inline constexpr u8 samplesWhenArmed = 10;

// Whether the test has anything to do on this line: not before the line it starts at, and not once it has found the
// game waiting in this frame.
[[nodiscard]] inline bool idleWaitTestDue(u16 line) {
    const IdleWaitDetector& detector = idleWaitDetector;
    return line >= detector.idleThresholdLine && detector.idleNmiSamples == samplesWhenArmed &&
           detector.idleState != IdleState::idle;
}

} // namespace tavro
