// How the program names itself.
#pragma once

#include "base/version.h"

#include <string_view>

namespace tavro {

// startUp prints this before it reads any setting, so no option can hold it back.
inline constexpr std::string_view banner = "TAVRO v0.991   beta - an emulator of the SNES and its cartridge chips\r\n"
                                           "This program comes with no warranty of any kind.\r\n"
                                           "Play only the cartridges that you have the right to use.\r\n"
                                           "\r\n"
                                           "Use TAVRO -? for command line definitions\r\n"
                                           "\r\n";

inline constexpr std::string_view exitMessage =
    "TAVRO  v0.991, a console emulator. Thank you for playing. Good-bye!\r\n";

// The texts spell the name and version out by hand. A programVersion that either of them lacks
// stops the build here, so all three are changed together.
static_assert(banner.starts_with(programName) && banner.find(programVersion) != banner.npos &&
              exitMessage.find(programVersion) != exitMessage.npos);

} // namespace tavro
