// Runs the machine until the player, the link or the machine itself asks for something else.
#pragma once

#include "base/types.h"

namespace tavro {

enum class LoopExit : u8 {
    hotKey,       // at the start of vertical blank; `keyStateTable` and `session` tell which
    linkEnded,    // Esc has been set down for it
    linkReset,    // on both linked machines: reset the machine and resume
    stallRestart, // reset the machine and resume
};

// Takes up the stopped machine, runs it and stops it again, ready to be saved. Screen, keyboard, timer and sound
// card are the caller's to set up. Closing the program ends it with platform::Quit.
[[nodiscard]] LoopExit runMachine();

} // namespace tavro
