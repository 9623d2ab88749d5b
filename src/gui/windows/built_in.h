// The windows that the GUI brings itself. Each lives as long as the program.
#pragma once

#include "gui/window.h"

namespace tavro::gui {

void registerBuiltInWindows();

Window& fileChooserWindow();
Window& slotPickerWindow();
Window& controllerWindow();
Window& optionsWindow();
Window& videoWindow();
Window& soundWindow();
Window& hotKeyWindow();
Window& guiOptionsWindow();
Window& informationWindow();
Window& resetWindow();
Window& stateConfirmWindow();

// The sound window's slider: 0 to 100.
void setVolume(int percent);

// Diagonals take keys of the keyboard only.
void dropPadDiagonals();

} // namespace tavro::gui
