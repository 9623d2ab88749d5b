// Notices: a box of text over the GUI, and a wait for the user's answer during which nothing else of the GUI runs.
#pragma once

#include "base/types.h"
#include "gui/canvas/geometry.h"
#include "settings/key_codes.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tavro::gui {

struct Notice {
    struct Line {
        int y;
        std::string_view text;
    };

    Rect box;
    std::vector<Line> lines;
    int textX = 55;
};

// Forgets the keys that are down and shows the notice. It stays on the screen until the GUI's next frame.
void showNotice(const Notice& notice);

// The one wait behind all those below: it sleeps and polls the pads until `answered`. Whatever was typed or clicked
// meanwhile goes no further.
void waitUntil(const std::function<bool()>& answered);

// For a key, a pad button or the left mouse button.
void waitForAnyPress();
// The same, but what is held at first has to be released before. False when the time limit came first.
[[nodiscard]] bool waitNoticeAnswer(std::optional<u32> limitInTicks);
// For a fresh key or pad button, while the user holds a stick aside.
void waitCalibrationKey();

// Asks for a key or pad button and returns the lowest code that is down.
[[nodiscard]] KeyCode promptForKey();

void showFirstRunNotice();

} // namespace tavro::gui
