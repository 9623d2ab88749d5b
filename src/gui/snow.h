// The snow that falls behind the windows when the command line asks for it, and the sleigh of 25 December.
#pragma once

#include "gui/canvas/canvas.h"

namespace tavro::gui {

class Snow {
public:
    // Unless it is `alreadyFalling`, the first flake comes after half a minute and the others one by one.
    explicit Snow(bool alreadyFalling);

    // One tick of the GUI's timer. The lower the sound `volume` (0-100), the harder the wind blows to the right.
    void step(int volume);
    void draw(Canvas& canvas, bool christmasDay) const;

private:
    static constexpr int flakeCount = 200;
    static constexpr int sleighStart = pictureWidth;

    // In 256ths of a pixel. The picture wraps around after 256 pixels, both ways.
    struct Flake {
        u16 x, y;
        u8 drift; // also says whether the flake is visible, and its shade
        u8 fall;  // more than a pixel
    };

    std::array<Flake, flakeCount> flakes{};
    int snowFlakeCount; // those that move
    int snowRampTimer = 1080;
    int snowSpriteX = sleighStart;
    int snowSpriteWait = 540;
};

} // namespace tavro::gui
