// The colours behind the indices of colours.h.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro::gui {

// Levels are 0..63.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;

    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// `tint` is added to the greys of the game's picture; its levels are 0..31.
[[nodiscard]] std::array<Rgb, 256> buildGuiPalette(Rgb tint);

} // namespace tavro::gui
