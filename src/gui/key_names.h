// The three-character names of keys and pad buttons.
#pragma once

#include "settings/key_codes.h"

#include <string>

namespace tavro::gui {

// "---" for no key, three blanks for a code without a name.
[[nodiscard]] std::string keyName(KeyCode key);

} // namespace tavro::gui
