// The mouse step at the start of every GUI frame: it moves the pointer and hands presses to menus and windows.
#pragma once

#include "gui/canvas/geometry.h"

namespace tavro::gui {

struct MouseState {
    Point pointer;                  // kept from one stay in the GUI to the next
    bool guiMenuMouseLatch = false; // the press of the left button has been dealt with
};

inline MouseState mouse;

// Looks for a mouse the first time; `options.guiNoMouse` then says whether there is one.
void takeMouse();
void releaseMouse();

void handleGuiMouse();

} // namespace tavro::gui
