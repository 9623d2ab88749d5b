// Text from the host in the characters that the GUI's font has: accents fall away, anything else unknown is '?'.
#pragma once

#include "base/types.h"

#include <string>
#include <string_view>

namespace tavro::gui {

[[nodiscard]] char fontCharacter(u8 latin1);

// Bytes that are not UTF-8 are taken as ISO 8859-1.
[[nodiscard]] std::string fontText(std::string_view utf8);

} // namespace tavro::gui
