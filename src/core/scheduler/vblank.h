// The start of vertical blank: the one moment in a frame at which the machine meets the program around it, and at
// which it can be stopped.
#pragma once

#include "core/scheduler/run_loop.h"

#include <optional>

namespace tavro {

// Finishes the picture, and looks for a reason to stop. It leaves the machine on the last visible line with no
// budget, so that one stopped here comes straight back when it is resumed.
[[nodiscard]] std::optional<LoopExit> beginVblank();

// The frame's work, up to the raising of the NMI flag, which is the caller's. A reason to stop when the link game asks
// for one instead.
[[nodiscard]] std::optional<LoopExit> continueVblank();

} // namespace tavro
