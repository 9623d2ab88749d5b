// The light gun's aiming cross: a circle 17 pixels across, and a line through its centre each way.
#pragma once

#include "core/joypads.h"
#include "video/pixel_line.h"

namespace tavro::screen {

inline constexpr int crosshairReach = 9; // pixels from its centre

[[nodiscard]] constexpr bool crosshairCovers(int dx, int dy) {
    const int distanceSquared = dx * dx + dy * dy;
    return dx == 0 || dy == 0 || (distanceSquared > 7 * 8 && distanceSquared <= 8 * 9);
}

// Draws what falls on this line into the line's 256 pixels.
template <class Pixel>
void drawCrosshairLine(int line, Pixel* pixels, Pixel red) {
    const GunCursor aim = controllerPorts.gunCursor;
    const int dy = line - aim.y;
    if (dy < -crosshairReach || dy > crosshairReach)
        return;
    for (int dx = -crosshairReach; dx <= crosshairReach; ++dx) {
        const unsigned x = aim.x + dx;
        if (x < lineWidth && crosshairCovers(dx, dy))
            pixels[x] = red;
    }
}

} // namespace tavro::screen
