/*
 * Moves and draws a fixed set of flakes. step() first lets them join one by one and, once all are
 * moving, sends the sleigh across from right to left with a pause after each pass. draw() changes
 * nothing, so it may run more or less often than step().
 */
#include "gui/snow.h"

#include "gui/canvas/colours.h"

#include <random>

namespace tavro::gui {

namespace {

constexpr u8 visible = 0x08;
constexpr u8 shadeBits = 0x03;
constexpr int ticksBetweenFlakes = 18;
constexpr int ticksBetweenSleighs = 2160;

constexpr int sleighWidth = 16;
constexpr int sleighY = 60;
constexpr u16 snowSpriteBitmap[] = {0x0000, 0x0000, 0x0018, 0x0018, 0x923B, 0xDB5F, 0xFFBF, 0xDB3F};

} // namespace

Snow::Snow(bool alreadyFalling) : snowFlakeCount(alreadyFalling ? flakeCount : 0) {
    std::minstd_rand random; // the same snow on every run
    const auto pixel = [&] { return static_cast<u16>(random() & 0xFF00); };
    for (Flake& flake : flakes)
        flake = {pixel(), pixel(), static_cast<u8>(1 + random() % 255), static_cast<u8>(1 + random() % 253)};
    flakes[0] = {161 << 8, 251 << 8, 57, 92};
    flakes[1] = {115 << 8, 211 << 8, 100, 19};
    flakes[2] = {249 << 8, 87 << 8, 100, 184};
    // The visible bit is part of the drift itself, so setting it also changes the flake's speed a
    // little.
    for (Flake& flake : flakes)
        flake.drift = alreadyFalling ? flake.drift | visible : flake.drift & ~visible;
}

void Snow::step(int volume) {
    if (snowFlakeCount < flakeCount) {
        if (--snowRampTimer == 0) {
            ++snowFlakeCount;
            snowRampTimer = ticksBetweenFlakes;
        }
    } else if (snowSpriteWait > 0) {
        --snowSpriteWait;
    } else if (--snowSpriteX == -sleighWidth) {
        snowSpriteX = sleighStart;
        snowSpriteWait = ticksBetweenSleighs;
    }

    for (Flake& flake : std::span(flakes).first(snowFlakeCount)) {
        // At volume 60 the wind adds 4 * 40 = 160, or 0.625 of a pixel a tick. The 16-bit sum
        // wraps at the picture's edge.
        flake.x += flake.drift + 4 * (100 - volume);
        flake.y += flake.fall + 0x100;
        // A step down is at most 0x1FD, so a flake that wraps lands at 0x1FC or above it and
        // cannot miss this test.
        if (flake.y <= 0x200) // a flake shows only once it has come in at the top
            flake.drift |= visible;
    }
}

void Snow::draw(Canvas& canvas, bool christmasDay) const {
    for (int y = 0; christmasDay && y < std::ssize(snowSpriteBitmap); ++y)
        for (int x = 0; x < sleighWidth; ++x)
            if (snowSpriteBitmap[y] & (0x8000 >> x))
                canvas.plot({snowSpriteX + x, sleighY + y}, 0);
    for (const Flake& flake : flakes)
        if (flake.drift & visible)
            canvas.plot({flake.x >> 8, flake.y >> 8}, colour::snow + (flake.drift & shadeBits));
}

} // namespace tavro::gui
