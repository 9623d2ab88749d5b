/*
 * A runProgram that ignores its arguments and reports success at once.
 */
#include "app/program.h"

namespace tavro {

int runProgram(std::span<const std::string>) { return 0; }

} // namespace tavro
