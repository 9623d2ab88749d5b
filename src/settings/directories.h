// The program's three directories, as absolute host paths ("/home/ada/snes").
#pragma once

#include <string>

namespace tavro {

inline std::string startDirectory = "/"; // current when the program was started
inline std::string saveDirectory = "/";  // battery files, states, cheats and movies
inline std::string gameDirectory = "/";  // where the file chooser stands

} // namespace tavro
