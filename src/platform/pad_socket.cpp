/*
 * Reads a host controller either as buttons or as a stick. Directions go through deflection in
 * both cases, so the direction buttons and the left stick are interchangeable, and an empty socket
 * or a missing controller reads as 0 throughout.
 */
#include "platform/pad_socket.h"

namespace tavro::platform {
namespace {

constexpr int fullTravel = 32767;
constexpr int halfTravel = 16384;

int valueOf(PadSocket socket, PadControl control) {
    return socket && hostPads[*socket].connected ? hostPads[*socket][control] : 0;
}

} // namespace

int deflection(PadSocket socket, PadControl axis) {
    using enum PadControl;
    const int direction =
        axis == leftX ? valueOf(socket, right) - valueOf(socket, left) : valueOf(socket, down) - valueOf(socket, up);
    // Opposite buttons cancel out and leave the stick in charge; right alone gives 1 * 32767.
    return direction != 0 ? direction * fullTravel : valueOf(socket, axis);
}

bool pressed(PadSocket socket, PadControl button) {
    using enum PadControl;
    switch (button) {
    // The stick must pass half its travel: -16384 is not yet up, -16385 is.
    case up: return deflection(socket, leftY) < -halfTravel;
    case down: return deflection(socket, leftY) > halfTravel;
    case left: return deflection(socket, leftX) < -halfTravel;
    case right: return deflection(socket, leftX) > halfTravel;
    case leftShoulder: return valueOf(socket, button) || valueOf(socket, leftTrigger) > halfTravel;
    case rightShoulder: return valueOf(socket, button) || valueOf(socket, rightTrigger) > halfTravel;
    case count: return false;
    default: return valueOf(socket, button);
    }
}

} // namespace tavro::platform
