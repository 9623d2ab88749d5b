// Emulation, GUI, debugger and tools menu never call each other: each returns one of these, and the top-level
// loop runs it.
#pragma once

namespace tavro {

enum class Activity {
    runEmulation,      // set the screen mode, then resume (or open the GUI first, if that is asked for)
    resumeEmulation,   // with every key released and the handlers installed anew
    resumeKeepingKeys, // after a state key or the capture key
    gui,
    toolsMenu,
    debugger,
    exit,
};

} // namespace tavro
