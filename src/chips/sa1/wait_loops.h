// The loops in which known games wait. A waiting SA-1 is not run; a main processor that waits for it gives it
// longer slices.
#pragma once

#include "base/types.h"

namespace tavro {

// Places in the arena, both included.
struct CodeRange {
    const u8* first = nullptr;
    const u8* last = nullptr;

    [[nodiscard]] bool contains(const u8* place) const { return place >= first && place <= last; }
};

// What the end of the last line found.
struct Sa1Waits {
    bool sa1IdleSkipFlag = false;
    bool sa1PcRangeRun = false; // the main processor waits in `mainLoop`
    CodeRange mainLoop;
};

inline Sa1Waits sa1Waits;

// The cycle units that the main processor gets in place of a slice of a waiting SA-1; 0 if it does not wait.
[[nodiscard]] u8 unitsForWaitingSa1();

} // namespace tavro
