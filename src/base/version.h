// What the program calls itself.
#pragma once

#include <string_view>

namespace tavro {

inline constexpr std::string_view programName = "TAVRO";
inline constexpr std::string_view programVersion = "0.991";

} // namespace tavro
