// The mouse driver. Positions are pixels of the 256x224 picture.
#pragma once

#include "base/types.h"

namespace tavro::platform {

constexpr u8 leftButton = 1;
constexpr u8 rightButton = 2;

struct MouseState {
    u8 buttons = 0;
    int x = 0;
    int y = 0;
};

struct MouseMotion {
    int dx = 0;
    int dy = 0;
};

// Resets the driver to ranges 0..255 and 0..223; false when there is no mouse.
bool initMouse();
// As at power-on: in the corner, no button down, not captured; for tests, which start the PC again each.
void resetMouse();
[[nodiscard]] MouseState readMouse();

// The counts since the last call, or since the mouse was captured or let go.
MouseMotion readMouseMotion();
void setMouseXRange(int minimum, int maximum);
void setMouseYRange(int minimum, int maximum);
void setMousePosition(int x, int y);

// While a game uses the mouse as a controller, or the GUI moves by relative motion, the pointer stays in the window.
void captureMouse(bool captured);

// Where the picture lies on the screen, in the mode's pixels: the host's pointer is mapped through this.
struct PictureArea {
    float x = 0;
    float y = 0;
    float width = 256;
    float height = 224;
};

inline PictureArea pictureArea;

// What the host's mouse does.
void pointMouse(int x, int y);
void moveMouse(MouseMotion motion);
void setMouseButton(u8 button, bool down);

} // namespace tavro::platform
