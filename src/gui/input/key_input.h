// What the keyboard, or player 1's pad, says to the GUI in one frame.
#pragma once

#include "base/text.h"

namespace tavro::gui {

// These repeat while they are held.
enum class Navigation { none, up, down, left, right, home, end, pageDown, pageUp, escape, enter };

struct KeyInput {
    Navigation navigation = Navigation::none;
    // The last character typed, or 0. Enter, Tab and Backspace type '\r', '\t' and '\b'.
    char character = 0;

    [[nodiscard]] constexpr char letter() const { return toUpper(character); }
};

} // namespace tavro::gui
