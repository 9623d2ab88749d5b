/*
 * Keeps a clamped position and a raw motion count for each axis. Host events arrive through
 * pointMouse, moveMouse and setMouseButton, and the program polls the results.
 */
#include "platform/mouse.h"

#include "platform/host.h"
#include "platform/services.h"

#include <algorithm>
#include <utility>

namespace tavro::platform {

namespace {

struct Axis {
    int minimum;
    int maximum;
    int position = 0;
    i16 counts = 0; // wraps, like the driver's own counter

    void moveTo(int target) { position = std::clamp(target, minimum, maximum); }

    void moveBy(int distance) {
        // Counts the full distance, even when the position stops at the edge, so relative motion
        // goes on there.
        counts = static_cast<i16>(counts + distance);
        moveTo(position + distance);
    }

    void setRange(int first, int second) {
        // The limits may come in either order: 200 and 10 give 10..200, and a position of 0 moves
        // to 10.
        minimum = std::min(first, second);
        maximum = std::max(first, second);
        moveTo(position);
    }
};

Axis horizontal{0, 255};
Axis vertical{0, 223};
u8 buttons = 0;
bool isCaptured = false;

} // namespace

bool initMouse() {
    if (refused(Service::mouse))
        return false;
    // Position and counts go back to 0 as well; the buttons and the capture are left alone, unlike
    // in resetMouse.
    horizontal = {0, 255};
    vertical = {0, 223};
    return true;
}

MouseState readMouse() { return {buttons, horizontal.position, vertical.position}; }

MouseMotion readMouseMotion() { return {std::exchange(horizontal.counts, 0), std::exchange(vertical.counts, 0)}; }

void setMouseXRange(int minimum, int maximum) { horizontal.setRange(minimum, maximum); }

void setMouseYRange(int minimum, int maximum) { vertical.setRange(minimum, maximum); }

void setMousePosition(int x, int y) {
    horizontal.moveTo(x);
    vertical.moveTo(y);
}

void captureMouse(bool captured) {
    // Repeating the current state neither loses counts nor reaches the host.
    if (std::exchange(isCaptured, captured) == captured)
        return;
    horizontal.counts = vertical.counts = 0; // the motion so far was meant for someone else
    host().captureMouse(captured);
}

// Goes through moveMouse so that an absolute pointer also produces counts: from 100 to 130 adds
// 30.
void pointMouse(int x, int y) { moveMouse({x - horizontal.position, y - vertical.position}); }

void moveMouse(MouseMotion motion) {
    horizontal.moveBy(motion.dx);
    vertical.moveBy(motion.dy);
}

void setMouseButton(u8 button, bool down) { buttons = down ? buttons | button : buttons & ~button; }

void resetMouse() {
    horizontal = {0, 255};
    vertical = {0, 223};
    buttons = 0;
    isCaptured = false;
}

} // namespace tavro::platform
