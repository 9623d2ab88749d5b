// A game that waits for the beam goes round a short loop: it reads a register and branches back, or only jumps to
// itself, or waits in WAI. Until the line ends every turn reads the same value and costs the same, so the turns that
// fit the line's budget can be taken at once. The sound CPU's credit is spent as if each of their instructions had
// run, which is only done where none of its steps can matter to the game or change how the credit is spent: while
// it is parked, or while it waits in its boot program.
#pragma once

#include "base/types.h"

namespace tavro {

// What a read handler vouches for: the next `turns` reads of its register, each made with at least `lowestBudget`
// left, give the same value and change nothing.
struct SteadyReads {
    unsigned turns = ~0u;
    u8 lowestBudget = 0;
};

// Called by a register's read handler during the main CPU's instruction that reads it, with the value that it
// gives. When that instruction heads a known polling loop that this value keeps going, the whole turns that fit are
// taken as if run, and their number is returned: the handler then applies their reads' effects.
[[nodiscard]] unsigned takePollingTurns(u16 address, u8 value, SteadyReads steady = {});

// Called by a WAI that goes on waiting, and by a jump or branch to itself, after it ran.
void takeIdleTurns(u8 opcode);

} // namespace tavro
