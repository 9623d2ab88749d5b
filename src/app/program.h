// The program, whatever host it runs on.
#pragma once

#include <span>
#include <string>

namespace tavro {

// Runs from start-up to exit and returns the exit status. `arguments` does not include the program's name.
int runProgram(std::span<const std::string> arguments);

} // namespace tavro
