// What the left mouse button holds in the top window. A control takes the capture when it is pressed, the mouse step
// serves it every frame, and it ends with the release or as soon as the window stack changes.
#pragma once

#include "gui/canvas/geometry.h"

#include <functional>
#include <optional>

namespace tavro::gui {

// Positions count from the top window's corner.
struct Capture {
    // The title bar: where it was grabbed.
    std::optional<Point> titleGrip = {};

    // A push button. It is drawn sunken, and fires at the release, only while the pointer is on it.
    std::optional<Rect> button = {};
    bool pointerOnButton = false;

    // A slider or a part of a list: the pointer stays in `confinedTo`, and `drag` is told where it is.
    std::optional<Rect> confinedTo = {};
    std::function<void(Point)> drag = {};
};

inline Capture capture;

} // namespace tavro::gui
