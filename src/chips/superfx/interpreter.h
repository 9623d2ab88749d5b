// Runs SuperFX code.
#pragma once

#include "base/types.h"

namespace tavro::superfx {

// The budget of a slice that runs its job to the end.
constexpr i32 unlimitedBudget = (1 << 28) - 1;

// The time that finished jobs have taken and that the console has not yet waited out by reading $3031.
inline i32 superFxIrqDelayCounter = 0;

// Runs until STOP, or to the first branch after `budget` instructions, but never more than `allowance` (1 or more).
// A prefix counts as one with its instruction, a branch with its delay slot. Returns how many were run.
i32 runSuperFxSlice(i32 budget, i32 allowance);

} // namespace tavro::superfx
