// The keyboard step at the end of every GUI frame.
#pragma once

#include "gui/input/key_input.h"

namespace tavro::gui {

// Takes this frame's input from the keyboard and, if the user wants that, from player 1's pad.
[[nodiscard]] KeyInput readKeyInput();

// Hands it to the open pull-down, or else to the top window.
void dispatchKeyInput(KeyInput key);

} // namespace tavro::gui
