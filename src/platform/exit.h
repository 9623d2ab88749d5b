// Ending the program from anywhere.
#pragma once

#include <string_view>

namespace tavro::platform {

// Caught around the top-level loop, which still writes the battery file and then returns `code` from main().
struct ProgramExit {
    int code;
};

[[noreturn]] inline void exitToDos(int code) { throw ProgramExit{code}; }

// Goes back to the console, prints `message` as it is and ends the program with a failure.
[[noreturn]] void exitWithError(std::string_view message);

} // namespace tavro::platform
