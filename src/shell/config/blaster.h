// The BLASTER environment variable, which tells where the sound card is: "A220 I5 D1 H5".
#pragma once

#include "sound/mixer/sound_blaster.h"

#include <string_view>

namespace tavro {

// A field that is missing, or that no card could have, keeps its default.
[[nodiscard]] SoundBlasterSettings parseBlasterVariable(std::string_view value);

} // namespace tavro
